#pragma once
// Persistence of objects into streams, in the shape of IStream (its
// sequential read and write), IPersist and IPersistStreamInit.
#include <cstdint>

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

}  // namespace clavo::com
