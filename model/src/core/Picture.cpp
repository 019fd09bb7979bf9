/*
 * Keeps a picture as a graphic class name plus raw bytes, and streams it as the binary "Data"
 * property. The stream form is a one-byte name length, then the name, then the data bytes. For
 * TBitmap and TMetafile a little-endian 32-bit size comes before the data. SetDataBytes parses
 * this form and checks each length against the buffer. It then stores the result through
 * SetGraphic, which fires OnChange, or clears the picture if the class is unrecognised.
 */
#include "clavo/model/core/Picture.h"

#include <cstring>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
void putInt32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
uint32_t getInt32(const std::string& s, size_t at) {
  if (at + 4 > s.size()) throw EReadError("Stream read error");
  uint32_t v = 0;
  // Assembles the value from the highest byte down, which reads it little-endian, matching how
  // putInt32 writes it.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
  return v;
}
}  // namespace

const ClassInfo& TPicture::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TPicture>("TPicture", &TPersistent::staticClassInfo()).creatable().build();
  return info;
}

void TPicture::SetGraphic(std::string graphicClass, std::string data) {
  graphicClass_ = std::move(graphicClass);
  data_ = std::move(data);
  if (OnChange) OnChange();
}

std::string TPicture::DataBytes() const {
  std::string out;
  out += char(graphicClass_.size());
  out += graphicClass_;
  if (graphicClass_ == "TBitmap") {
    putInt32(out, uint32_t(data_.size()));
    out += data_;
  } else if (graphicClass_ == "TMetafile") {
    // The metafile size field counts its own four bytes. For example, 100 bytes of data are
    // written with size 104, and SetDataBytes subtracts the 4 again.
    putInt32(out, uint32_t(data_.size() + 4));
    out += data_;
  } else {
    out += data_;
  }
  return out;
}

void TPicture::SetDataBytes(const std::string& bytes) {
  if (bytes.empty()) throw EReadError("Stream read error");
  size_t n = uint8_t(bytes[0]);
  if (1 + n > bytes.size()) throw EReadError("Stream read error");
  std::string cls = bytes.substr(1, n);
  size_t at = 1 + n;
  if (cls == "TBitmap") {
    uint32_t size = getInt32(bytes, at);
    // Compares against the bytes remaining after the size field instead of adding at + 4 + size,
    // so a huge size cannot overflow the sum. getInt32 has already ensured those four bytes exist.
    if (size > bytes.size() - at - 4) throw EReadError("Stream read error");
    SetGraphic(cls, bytes.substr(at + 4, size));
  } else if (cls == "TIcon") {
    SetGraphic(cls, bytes.substr(at));
  } else if (cls == "TMetafile") {
    uint32_t size = getInt32(bytes, at);
    if (size <= 4) {
      SetGraphic(cls, {});
    } else {
      if (size - 4 > bytes.size() - at - 4) throw EReadError("Stream read error");
      SetGraphic(cls, bytes.substr(at + 4, size - 4));
    }
  } else {
    // An unknown class name clears the picture instead of throwing.
    Clear();
  }
}

void TPicture::Assign(const TPersistent& source) {
  if (&source == this) return;
  if (auto* other = dynamic_cast<const TPicture*>(&source)) {
    SetGraphic(other->graphicClass_, other->data_);
    return;
  }
  TPersistent::Assign(source);
}

void TPicture::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Data",
      [this](Stream& s) {
        std::string bytes(size_t(s.size()), '\0');
        s.setPosition(0);
        s.readBuffer(bytes.data(), bytes.size());
        SetDataBytes(bytes);
      },
      [this](Stream& s) { s.writeBytes(DataBytes()); }, !Empty());
}

}  // namespace clavo::model
