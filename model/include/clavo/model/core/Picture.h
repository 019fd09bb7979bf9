#pragma once
// Pictures keep their graphic as raw bytes, exactly as streamed, so files
// round-trip unchanged; decoding for painting happens at the canvas.
#include <functional>
#include <string>

#include "clavo/model/core/Persistent.h"

namespace clavo::model {

class TPicture : public TPersistent {
  CLAVO_CLASS()
 public:
  // "TBitmap" (a BMP file), "TIcon" (an ICO file), "TMetafile" (metafile
  // bytes), or "" when the picture holds no graphic.
  const std::string& GraphicClass() const { return graphicClass_; }
  const std::string& GraphicData() const { return data_; }
  bool Empty() const { return graphicClass_.empty(); }
  void SetGraphic(std::string graphicClass, std::string data);
  void Clear() { SetGraphic({}, {}); }

  // The bytes of the "Data" property: class name as a short string, then the
  // graphic's own layout.
  std::string DataBytes() const;
  // Parses "Data" bytes. An unknown class leaves the picture empty; lengths
  // past the end fail with "Stream read error".
  void SetDataBytes(const std::string& bytes);

  void Assign(const TPersistent& source) override;
  void DefineProperties(TFiler& filer) override;
  std::function<void()> OnChange;

 private:
  std::string graphicClass_;
  std::string data_;
};

}  // namespace clavo::model
