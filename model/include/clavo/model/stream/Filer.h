#pragma once
// The component stream reader and writer. Both serve two levels: whole
// component records (roots, children, properties from the class tables) and
// single values for the read and write routines of defined properties and for
// the text form converter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/model/stream/ValueType.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class TObject;
class TPersistent;
class TComponent;
class TCollection;
struct PropInfo;
struct ClassInfo;
class TReader;
class TWriter;

// A property the writer left out holds its declared default: sets every
// ordinal property the writer would consider to its declared default (also
// in owned persistent objects such as bevels and fonts). The reader does
// this for each object it creates; a root read in place calls it first.
void ResetToDeclaredDefaults(TObject& object);

// Every value with a rule of its own (holdOrd) of a component, of the
// persistent objects it holds and of the components it owns, held to the
// nearest value inside its rule, so that a stored keyboard loads whole
// and nothing overflows at any zoom. The reader holds what it read before
// anything is loaded; importers hold what they built.
void HoldStoredValues(TComponent& component);

class TFiler {
 public:
  explicit TFiler(Stream& stream) : stream_(stream) {}
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  // A defined property: read routine (reads exactly one value), write
  // routine (writes exactly one value), has-data flag.
  virtual void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                              const std::function<void(TWriter&)>& write, bool hasData) = 0;
  // A binary defined property: the routines read and write a byte stream.
  virtual void DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>& read,
                                    const std::function<void(Stream&)>& write, bool hasData) = 0;

  bool isReader() const { return isReader_; }

 protected:
  Stream& stream_;
  TComponent* root_ = nullptr;
  TComponent* lookupRoot_ = nullptr;
  bool isReader_ = false;
};

// Reads one component stream. Buffers in blocks of 4096 bytes and, when done
// (or destroyed), puts the stream position right after the bytes it consumed.
class TReader : public TFiler {
 public:
  explicit TReader(Stream& stream);
  ~TReader() override;

  // OnFindMethod (reader, method name, var found).
  std::function<void(TReader&, const std::string&, bool&)> OnFindMethod;
  // Called for a root name already taken by another top-level object; the
  // model has none, so by default no name is taken.
  std::function<bool(const std::string&)> isTopLevelNameTaken;
  // Asked for each child record before a component is created for it: may
  // hand back an existing component of the owner to read the record into
  // instead (undo puts saved states back into the objects that still
  // exist). Null or unset: the component is created.
  std::function<TComponent*(TComponent* owner, const std::string& className, const std::string& name)>
      OnFindExisting;
  // The component that objects read on their own are read for (objects
  // pasted into a design window: that window's keyboard), or none. A root
  // the reader creates takes its design state before anything is read into
  // it, and objects that reach their keyboard through their owner, having
  // none, reach it here.
  TComponent* destination = nullptr;

  // --- whole streams ---
  // Reads the signature and the root record into root, or, when root is
  // null, creates the root from its registered class. Returns the root.
  // A root the reader created itself is freed when the read fails.
  TComponent* ReadRootComponent(TComponent* root);
  // Reads the signature and one record written by
  // TWriter::WriteComponentUnder: root owns the record's component and its
  // children as when the whole root is read, parent becomes the record's
  // parent, and references resolve among root's components. A null
  // component is created from the record's class with owner root (and freed
  // again when the read fails). Returns the component read.
  TComponent* ReadComponentUnder(TComponent* component, TComponent* root, TComponent* parent);
  // Reads one component record (a child) with the current owner and parent.
  TComponent* ReadComponent(TComponent* component);
  // The content of a component: properties, then children (ReadState's body).
  void ReadComponentContent(TComponent* component);
  // Reads one property (name and value) into an object.
  void ReadProperty(TObject& instance);
  // Reads a collection value (after its type byte was seen) into a collection.
  void ReadCollection(TCollection& collection);
  // The items of a collection value whose start has been read, up to and
  // with its end: each item's index (when the writer put one) is passed
  // over, `newItem` gives the object its properties are read into, and
  // `itemRead` runs after them. Counts as one level of nesting.
  void ReadCollectionItems(const std::function<TObject&()>& newItem,
                           const std::function<void()>& itemRead = nullptr);

  // --- single values ---
  ValueType NextValue();  // peeks without consuming
  ValueType ReadValue();  // consumes the type byte
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  void CheckValue(ValueType expected);
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  // Codes 7, 8, 9, 13 and 0, and text values (the text form writes an
  // identifier it cannot hold as one as text).
  std::string ReadIdent();
  AnsiString ReadString();          // 8-bit text (any string code)
  std::u16string ReadWideString();  // UTF-16 (any string code)
  double ReadFloat();
  float ReadSingle();
  int64_t ReadCurrency();  // value * 10000
  double ReadDate();
  // Set element names until the empty name.
  std::vector<std::string> ReadSetNames();
  std::string ReadStr();  // short string without type byte
  void SkipValue();
  void SkipProperty();  // name and value
  void SkipComponent(bool skipHeader);

  // Raw access for the converters.
  uint8_t ReadByte();
  void Read(void* buffer, size_t n);
  int32_t ReadInt32Raw();
  int16_t ReadInt16Raw();
  int64_t ReadInt64Raw();
  // An int32 count that must not exceed what remains ("Stream read error").
  uint32_t ReadCount(size_t unitSize);
  // Reads the prefix of a record: flags and child position (-1 when none).
  void ReadPrefix(FilerFlags& flags, int32_t& position);
  void ReadSignature();
  // Puts the underlying stream right after the consumed bytes.
  void FlushBuffer() noexcept;

  const std::string& PropName() const { return propName_; }

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>& read,
                            const std::function<void(Stream&)>& write, bool hasData) override;

  // Nesting guard for records, lists and collections: one level for the
  // scope it lives in, raising "Invalid stream format" past the limit and
  // given back however the scope ends.
  class NestingScope {
   public:
    explicit NestingScope(TReader& reader) : reader_(reader) { reader_.enterNesting(); }
    ~NestingScope() { --reader_.depth_; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

   private:
    TReader& reader_;
  };
  // An item's index, when the writer put one before the item's properties.
  void SkipItemIndex();

 private:
  void enterNesting();  // through NestingScope
  struct Fixup {
    WeakRef<TObject> instance;
    const PropInfo* prop;
    std::string name;
  };

  void fill();
  size_t available() const { return bufEnd_ - bufPos_; }
  void readPropValue(TObject& instance, const PropInfo& prop);
  // A short string into s, reusing its room.
  void readStrInto(std::string& s);
  void readRecordHeader(FilerFlags& flags, int32_t& position, std::string& className, std::string& name);
  void resolveReferences();
  // The end of a whole-stream read: clears the reading flags and calls
  // Loaded on every component read, the first one first.
  void finishRead();
  // Holds the values of the components this read went through within their
  // rules.
  void holdReadValues();
  // Clean-up after a whole-stream read failed.
  void abandonRead() noexcept;
  // Steps over the rest of a child record whose start failed, as far as its
  // bytes allow; false when they ended or went wrong first.
  bool skipFailedRecord() noexcept;
  // A child whose content failed: freed when this read created it, else
  // kept for the clean-up of the reading flags.
  void dropFailedComponent(const WeakRef<TComponent>& component, bool created) noexcept;
  int64_t readOrdinalOf(ValueType t);
  std::string readStringOf(ValueType t);
  std::u16string readWideStringOf(ValueType t);

  static constexpr size_t kBufferSize = 4096;
  unsigned char buf_[kBufferSize];
  size_t bufPos_ = 0;
  size_t bufEnd_ = 0;
  size_t remaining_ = 0;  // bytes left in the stream past the buffer
  bool flushed_ = true;

  std::string propName_;  // the name being read (the innermost one while nested)
  // The names of the reads a nested property read is inside of, outermost
  // first: swapped out of propName_ and back, so that their room is kept
  // from one property to the next.
  std::vector<std::string> outerPropNames_;
  size_t propNesting_ = 0;  // property reads under way
  std::string pendingName_;  // a defined property name waiting for its routine
  bool pending_ = false;
  TComponent* owner_ = nullptr;
  TComponent* parent_ = nullptr;
  std::vector<Fixup> fixups_;
  std::vector<WeakRef<TComponent>> loaded_;
  int depth_ = 0;
};

// Writes one component stream. Buffers in blocks of 4096 bytes; FlushBuffer
// (or destruction) writes the rest.
class TWriter : public TFiler {
 public:
  explicit TWriter(Stream& stream);
  ~TWriter() override;

  // --- whole streams ---
  void WriteDescendent(TComponent* root);  // signature and root record
  // Signature and the record of a component as it is written inside root:
  // its children and references are those a write of root would give it.
  void WriteComponentUnder(TComponent* component, TComponent* root);
  // A child record: lets the component's WriteState hook run, which writes
  // the record through WriteComponentData.
  void WriteComponent(TComponent* component);
  void WriteComponentData(TComponent* component);
  void WriteProperties(const TObject& instance);
  void WriteCollection(const TCollection* collection);

  // --- single values ---
  void WriteValue(ValueType t);
  void WriteListBegin() { WriteValue(ValueType::List); }
  void WriteListEnd() { WriteValue(ValueType::Null); }
  void WriteInteger(int64_t value);  // smallest code; 19 outside 32 bits
  void WriteBoolean(bool value);
  void WriteIdent(const std::string& ident);
  // One entry of a list of component names: an identifier, but a name
  // spelled Null, which WriteIdent turns into the end-of-list marker, as
  // text (ReadIdent takes it back).
  void WriteNameInList(const std::string& name);
  void WriteString(AnsiView text);                   // 8-bit string rule
  void WriteWideString(const std::u16string& text);  // wide-string rule
  void WriteUTF8Str(const std::string& utf8);
  void WriteFloat(double value);
  // An extended value given as its ten bytes.
  void WriteExtended(const uint8_t bytes[10]);
  void WriteSingle(float value);
  void WriteCurrency(int64_t scaled);
  void WriteDate(double value);
  void WriteBinary(const void* data, size_t n);
  void WriteStr(std::string_view text);  // short string, cut to 255 bytes
  void WritePropName(const std::string& name);
  void WriteSignature();

  // Raw access for the converters.
  void Write(const void* data, size_t n);
  void WriteByte(uint8_t b) { Write(&b, 1); }
  void WriteInt32Raw(int32_t v) { Write(&v, 4); }
  void FlushBuffer();

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>& read,
                            const std::function<void(Stream&)>& write, bool hasData) override;

  // The reference name of a component relative to the root being written.
  std::string referenceName(TComponent* component) const;

 private:
  void writeProperty(const TObject& instance, const PropInfo& prop);

  static constexpr size_t kBufferSize = 4096;
  unsigned char buf_[kBufferSize];
  size_t bufPos_ = 0;
  std::string propPath_;
};

}  // namespace clavo::model
