// TWriter: component records, properties and references.
#include "clavo/model/core/Component.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::model {

// Writes root as a whole stream: the signature, its record with its children, and then any
// buffered bytes.
void TWriter::WriteDescendent(TComponent* root) {
  root_ = root;
  lookupRoot_ = root;
  WriteSignature();
  WriteComponent(root);
  FlushBuffer();
}

// The same as WriteDescendent for a component below root; references are named relative to root.
void TWriter::WriteComponentUnder(TComponent* component, TComponent* root) {
  root_ = root;
  lookupRoot_ = root;
  WriteSignature();
  WriteComponent(component);
  FlushBuffer();
}

void TWriter::WriteComponent(TComponent* component) {
  // csWriting is set back to its earlier value rather than cleared, so a component that was
  // already being written keeps the flag.
  const ScopeExit restore(
      [component, wasWriting = component->hasState(csWriting)] { component->setStateFlag(csWriting, wasWriting); });
  component->setStateFlag(csWriting, true);
  component->WriteState(*this);
}

// The record body holds the class and name, then properties closed by a Null, then children closed
// by a Null, which is the layout ReadComponentContent reads. propPath_ is emptied for this
// component's properties and restored afterwards.
void TWriter::WriteComponentData(TComponent* component) {
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  std::string savedPath = std::move(propPath_);
  propPath_.clear();
  WriteProperties(*component);
  WriteListEnd();
  component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
  WriteListEnd();
  propPath_ = std::move(savedPath);
}

void TWriter::WriteProperties(const TObject& instance) {
  // Published properties are written in table order first, then the ones DefineProperties adds.
  for (const PropInfo& prop : instance.classInfo().props) writeProperty(instance, prop);
  if (auto* persistent = dynamic_cast<const TPersistent*>(&instance))
    const_cast<TPersistent*>(persistent)->DefineProperties(*this);
}

void TWriter::writeProperty(const TObject& obj, const PropInfo& prop) {
  // Skipped when not stored, or when not both readable and writable, since the reader refuses
  // read-only properties.
  if (!prop.isStored(obj) || !prop.readable() || !prop.writable()) return;
  const TypeInfo& type = *prop.type;
  switch (type.kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Enumeration:
    case PropKind::Set: {
      int64_t value = prop.getOrd(obj);
      // A value equal to the declared default is omitted, and the reader restores it through
      // resetToDeclaredDefaults.
      if (prop.defaultValue && *prop.defaultValue == value) return;
      WritePropName(prop.name);
      if (type.kind == PropKind::Integer) {
        std::optional<std::string_view> ident =
            type.identMap ? type.identMap->nameOf(int32_t(value)) : std::nullopt;
        if (ident)
          WriteIdent(std::string(*ident));
        else
          WriteInteger(value);
      } else if (type.kind == PropKind::Char) {
        WriteString(AnsiView(std::string(1, char(value))));
      } else if (type.kind == PropKind::Enumeration) {
        WriteIdent(type.enumName(value));
      } else {
        WriteValue(ValueType::Set);
        // Only bits 0 to 31 that have a named element are written, and an empty name ends the
        // list.
        for (int i = 0; i < 32; ++i)
          if ((value >> i) & 1)
            if (type.setElement && i < int(type.setElement->enumNames.size()))
              WriteStr(type.setElement->enumNames[size_t(i)]);
        WriteStr("");
      }
      return;
    }
    case PropKind::Int64: {
      int64_t value = prop.getOrd(obj);
      // Int64, Float and text properties are omitted at zero or empty, whatever their declared
      // default.
      if (value == 0) return;
      WritePropName(prop.name);
      WriteInteger(value);
      return;
    }
    case PropKind::Float: {
      double value = prop.getFloat(obj);
      if (value == 0) return;
      WritePropName(prop.name);
      WriteFloat(value);
      return;
    }
    case PropKind::String: {
      const AnsiString value = prop.getStr(obj);
      if (value.empty()) return;
      WritePropName(prop.name);
      // ANSI text is written as wide text, and readStringOf converts it back for String
      // properties.
      WriteWideString(ansiToUtf16(value));
      return;
    }
    case PropKind::WString: {
      std::u16string value = prop.getWStr(obj);
      if (value.empty()) return;
      WritePropName(prop.name);
      WriteWideString(value);
      return;
    }
    case PropKind::Class: {
      TObject* value = prop.getObj(obj);
      if (!value) return;
      if (auto* component = dynamic_cast<TComponent*>(value)) {
        std::string ref = referenceName(component);
        // A component with no reference name is not written.
        if (ref.empty()) return;
        WritePropName(prop.name);
        WriteIdent(ref);
        return;
      }
      if (dynamic_cast<TPersistent*>(value)) {
        // Nested writes put the path back as they found it.
        const size_t savedLength = propPath_.size();
        propPath_ += prop.name;
        propPath_ += '.';
        WriteProperties(*value);
        propPath_.resize(savedLength);
        // A collection's own properties are written with the prefixed path, and then its items
        // under the property's name.
        if (auto* coll = dynamic_cast<TCollection*>(value)) {
          WritePropName(prop.name);
          WriteCollection(coll);
        }
      }
      return;
    }
    case PropKind::Method:
      // Only handlers that are published methods of the root are written;
      // the system's roots publish none.
      return;
    case PropKind::Variant:
      // Held only by scripting objects, which are never streamed.
      return;
  }
}

void TWriter::WriteCollection(const TCollection* collection) {
  WriteValue(ValueType::Collection);
  if (collection) {
    // Item property names start fresh, without the outer path.
    std::string saved = std::move(propPath_);
    propPath_.clear();
    for (int i = 0; i < collection->Count(); ++i) {
      WriteListBegin();
      WriteProperties(*collection->Items(i));
      WriteListEnd();
    }
    propPath_ = std::move(saved);
  }
  WriteListEnd();
}

void TWriter::DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& write, bool hasData) {
  // A defined property is written only when hasData is set and a write callback exists.
  if (hasData && write) {
    WritePropName(name);
    write(*this);
  }
}

void TWriter::DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>&,
                                   const std::function<void(Stream&)>& write, bool hasData) {
  if (hasData && write) {
    WritePropName(name);
    MemoryStream data;
    write(data);
    // The data is gathered in memory first so its length can be written ahead of it.
    WriteBinary(data.bytes().data(), data.bytes().size());
  }
}

// Names c the way resolveReferences looks it up from root: a child of root by its name and root as
// Owner. Under Form1 → Panel1 → Button1 this gives Panel1.Button1, through referenceName on the
// owner. Otherwise it gives OwnerName.Name or Name.Owner, and it is empty when nothing applies.
std::string TWriter::referenceName(TComponent* c) const {
  if (!c) return {};
  if (c->Owner() && c->Owner() == root_) return c->Name();
  if (c == root_) return "Owner";
  TComponent* owner = c->Owner();
  if (owner && !owner->Name().empty() && !c->Name().empty()) {
    bool rootOwnsOwner = false;
    for (TComponent* o = owner->Owner(); o; o = o->Owner())
      if (o == root_) {
        rootOwnsOwner = true;
        break;
      }
    return (rootOwnsOwner ? referenceName(owner) : owner->Name()) + "." + c->Name();
  }
  if (!c->Name().empty()) return c->Name() + ".Owner";
  return {};
}

}  // namespace clavo::model
