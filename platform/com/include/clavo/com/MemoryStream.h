/*
 * Holds the bytes in one string with a single read position. Read copies forward from that
 * position, while Write always appends at the end and never moves it. Bytes already read stay in
 * place, and bytes() returns everything, read or not.
 */
#pragma once
// An IStream over bytes held in memory: reads from the start, writes append.
#include <algorithm>
#include <string>

#include "clavo/com/Persist.h"

namespace clavo::com {

class MemoryStream final : public ComObject<IStream> {
 public:
  explicit MemoryStream(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  HRESULT Read(void* data, std::uint32_t size, std::uint32_t* done) override {
    if (!data && size) return E_POINTER;
    // The position never passes the end, so once every byte is read n is 0. A read of nonzero size
    // then gives S_FALSE, and a zero-size read still gives S_OK.
    const size_t n = std::min<size_t>(size, bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, n, static_cast<char*>(data));
    pos_ += n;
    if (done) *done = std::uint32_t(n);
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* done) override {
    if (!data && size) return E_POINTER;
    bytes_.append(static_cast<const char*>(data), size);
    if (done) *done = size;
    return S_OK;
  }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

}  // namespace clavo::com
