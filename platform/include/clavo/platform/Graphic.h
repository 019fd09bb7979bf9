#pragma once
// The graphic a picture holds, kept as the raw bytes the keyboard file
// carries so it writes back byte for byte. Width and height are read from
// the headers here (no toolkit); backends decode the bytes to draw them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clavo {

enum class GraphicKind { None, Bitmap, Icon, Metafile };

class Graphic {
 public:
  Graphic() = default;

  // Reads a picture's "Data" bytes: a length-prefixed class name, then the
  // graphic's own data ("TBitmap": int32 n and a BMP file of n bytes;
  // "TIcon": an ICO file to the end; "TMetafile": int32 n counting itself,
  // then n - 4 bytes). An unknown class name gives an empty graphic; a
  // length that runs past the end fails with EReadError.
  static Graphic fromPictureData(std::string_view data);
  // The same without failing: nothing for bytes fromPictureData refuses.
  static std::optional<Graphic> tryFromPictureData(std::string_view data);

  // A graphic from the file bytes of one kind (a BMP file, an ICO file, a
  // metafile).
  static Graphic fromFileBytes(GraphicKind kind, std::string bytes);

  // The "Data" bytes back; empty for GraphicKind::None.
  std::string toPictureData() const;

  GraphicKind kind() const { return kind_; }
  // The file bytes (BMP/ICO/metafile), shared between copies.
  std::string_view bytes() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // No graphic, or one without pixels (including headers that could not be
  // read).
  bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

  // The graphic's own transparency: a transparent bitmap leaves out every
  // pixel of its transparent colour, the colour of its bottom-left pixel.
  bool transparent() const { return transparent_; }
  void setTransparent(bool value) { transparent_ = value; }

  // A backend may keep its decoded form here; copies of a Graphic share the
  // same bytes and so may share the decoded form.
  std::shared_ptr<void>& decodedCache() const { return *cache_; }

 private:
  GraphicKind kind_ = GraphicKind::None;
  std::shared_ptr<const std::string> bytes_;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  std::shared_ptr<std::shared_ptr<void>> cache_ = std::make_shared<std::shared_ptr<void>>();
};

// Header readers; each returns false (and leaves w, h at 0) for bytes it
// cannot read.
bool bmpSize(std::string_view bmpFile, int* width, int* height);
// The entry of 32 by 32 pixels when there is one, else the first entry.
bool icoSize(std::string_view icoFile, int* width, int* height);
// Enhanced metafiles (frame in 0.01 mm) and placeable metafiles (bounding box
// in units per inch), in screen pixels at 96 per inch.
bool metafileSize(std::string_view metafile, int* width, int* height);

}  // namespace clavo
