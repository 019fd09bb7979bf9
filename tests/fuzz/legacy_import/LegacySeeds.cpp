// Writes the seed files of the import fuzzers from the generator's recipes:
// legacy_import_seeds 2|1 FOLDER (2: version 2.x files without their
// signature, as the importer reads them; 1: version 1.x files).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "LegacyFiles.h"

using namespace clavo::legacy;

namespace {

// Builds two version 2.x seeds: a rich file that nests a label and an image in caption groups,
// with a key stroke, a sound and a second empty page, and an empty file.
std::vector<std::string> v2Seeds() {
  V2Label label;
  label.text = "A|b";
  label.autoSize = true;
  V2Image image;
  image.picture = BitmapFile(2, 2);
  V2Key key;
  key.records = Stroke('A');
  key.selectPage = "Main page";
  key.background = BitmapFile(1, 1);
  key.control.groups = {{2, {label, image}}};
  V2Indicator indicator;
  indicator.state = -1;
  indicator.control.groups = {{3, {label}}, {4, {image}}};
  V2Page page;
  page.name = "Main page";
  page.objects = {key, indicator, V2Region{{0, 0, 40, 40, {}}}, label};
  V2File rich;
  rich.sound = WaveFile(4);
  rich.objects = {page, V2Page{}};
  V2File empty;
  std::vector<std::string> out;
  // Write puts a four-byte value first; substr(4) drops it, since the importer is given the bytes
  // after the signature.
  for (const V2File& f : {rich, empty}) out.push_back(Write(f).substr(4));
  return out;
}

// Builds two version 1.x seeds, a page holding a captioned key beside a default key plus a named
// page, and an empty file; these are written whole.
std::vector<std::string> v1Seeds() {
  V1Caption row;
  row.slotList[0].text = "Esc";
  row.slotList[1].bitmap = BitmapFile(3, 3);
  row.slotList[2].text = "x";
  row.slotList[2].style = 3;
  V1Key key;
  key.captions = {row, row};
  key.strokes = {{0x11}, {'C', true}, {0x11}};
  key.background = BitmapFile(1, 1);
  key.rows = 2;
  key.columns = 3;
  V1Page page;
  page.keys = {key, V1Key{}};
  V1File rich;
  rich.pages = {page, NamedPage("Other")};
  V1File empty;
  return {Write(rich), Write(empty)};
}

}  // namespace

int main(int argc, char** argv) {
  // Usage errors exit with 2, a failed write with 1.
  if (argc != 3 || (std::string(argv[1]) != "2" && std::string(argv[1]) != "1")) {
    std::cerr << "usage: legacy_import_seeds 2|1 FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  const std::vector<std::string> seeds = std::string(argv[1]) == "2" ? v2Seeds() : v1Seeds();
  for (size_t i = 0; i < seeds.size(); ++i) {
    // Seeds are named seed0, seed1 and so on in the folder, opened in binary mode so no bytes are
    // translated.
    std::ofstream out(folder / ("seed" + std::to_string(i)), std::ios::binary);
    out << seeds[i];
    if (!out) return 1;
  }
  return 0;
}
