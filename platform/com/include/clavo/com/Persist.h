#pragma once
// Persistence of objects into streams and storages, in the shape of
// IStream (its sequential read and write), IStorage (named streams),
// IPersist, IPersistStreamInit and IPersistStorage.
#include <cstdint>
#include <string>
#include <string_view>

#include "clavo/com/Unknown.h"

namespace clavo::com {

class IStream : public IUnknown {
 public:
  static constexpr Guid iid = guid("0000000C-0000-0000-C000-000000000046");
  // Reads up to `size` bytes; *done (when given) receives how many came.
  // Fewer than asked at the end of the stream is S_FALSE, not a failure.
  virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* done) = 0;
  virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* done) = 0;
};

class IPersist : public IUnknown {
 public:
  static constexpr Guid iid = guid("0000010C-0000-0000-C000-000000000046");
  virtual HRESULT GetClassID(Guid* clsid) = 0;
};

class IPersistStreamInit : public IPersist {
 public:
  static constexpr Guid iid = guid("7FD52380-4E07-101B-AE2D-08002B2EC713");
  // S_OK when changed since the last save, S_FALSE otherwise.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
  virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
  virtual HRESULT InitNew() = 0;
};

inline constexpr HRESULT STG_E_FILENOTFOUND = makeHResult(0x80030002);
inline constexpr HRESULT STG_E_WRITEFAULT = makeHResult(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = makeHResult(0x8003001E);
inline constexpr HRESULT STG_E_INVALIDNAME = makeHResult(0x800300FC);

// A storage of named streams, as a container keeps an embedded object's
// data. A stream made with CreateStream replaces one of the same name once
// the storage is committed.
class IStorage : public IUnknown {
 public:
  static constexpr Guid iid = guid("0000000B-0000-0000-C000-000000000046");
  // A new, empty stream to write.
  virtual HRESULT CreateStream(std::u16string_view name, IStream** stream) = 0;
  // The stream of that name to read (STG_E_FILENOTFOUND when there is none).
  virtual HRESULT OpenStream(std::u16string_view name, IStream** stream) = 0;
  // Makes what the created streams hold the storage's.
  virtual HRESULT Commit() = 0;
};

class IPersistStorage : public IPersist {
 public:
  static constexpr Guid iid = guid("0000010A-0000-0000-C000-000000000046");
  // S_OK when changed since the last save, S_FALSE otherwise.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, bool sameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;
};

// A storage over a folder: each stream is a file of the folder named like
// the stream. Names are refused that are empty, "." or "..", or hold a
// slash or a NUL (STG_E_INVALIDNAME). A stream opened to read reads its file
// as it is asked to; Commit writes each created stream's file atomically
// (creating the folder) and answers STG_E_WRITEFAULT when one fails.
ComPtr<IStorage> makeFolderStorage(std::string folder);

}  // namespace clavo::com
