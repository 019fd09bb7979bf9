// Throughput of the text form conversions on a generated keyboard-sized
// stream of more than 10 MB with tens of thousands of components.
#include <benchmark/benchmark.h>

#include <string>

#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"

using namespace clavo;
using namespace clavo::model;

namespace {

// Writes one key as the binary stream holds it: class name, component name, then property name and
// value pairs, closed by one list end for the properties and one for the children.
void writeKey(TWriter& w, int page, int index) {
  w.WriteStr("TqnKBKey");
  w.WriteStr("Key" + std::to_string(page) + "_" + std::to_string(index));
  w.WriteStr("pLeft");
  // Keys lie 20 across on a step of 42: index 45 gets left 8 + 5 * 42 = 218 and top 8 + 2 * 42 =
  // 92.
  w.WriteInteger(8 + index % 20 * 42);
  w.WriteStr("pTop");
  w.WriteInteger(8 + index / 20 * 42);
  w.WriteStr("sWidth");
  // Width runs from 40 to 339 with the index, so the numbers written vary from key to key.
  w.WriteInteger(40 + index % 300);
  w.WriteStr("sHeight");
  w.WriteInteger(40);
  w.WriteStr("Color");
  w.WriteIdent("clBtnFace");
  w.WriteStr("Caption");
  w.WriteString(AnsiView("Key caption " + std::to_string(index)));
  w.WriteStr("LongCaption");
  // Every third key (index % 3 == 0) ends in accented letters and the rest in plain letters, so
  // both kinds of wide text go through the conversions.
  w.WriteWideString(u"A longer caption with an apostrophe (it's here) and enough text to wrap the line " +
                    std::u16string(index % 3 == 0 ? u"\u00e9t\u00e9" : u"plain"));
  w.WriteStr("Font.Name");
  w.WriteString(AnsiView("Arial"));
  w.WriteStr("Font.Style");
  // A set is written as a Set value, then its member names, then an empty name that ends it.
  w.WriteValue(ValueType::Set);
  w.WriteStr("fsBold");
  w.WriteStr("fsItalic");
  w.WriteStr("");
  w.WriteStr("Visible");
  w.WriteBoolean(index % 2 == 0);
  w.WriteStr("Background.Data");
  // The data begins with a byte holding the length of the class name TBitmap (7), then the name,
  // then 160 bytes that vary with the index.
  std::string picture = "\x07TBitmap";
  for (int i = 0; i < 160; ++i) picture += char((i * 37 + index) & 0xFF);
  w.WriteBinary(picture.data(), picture.size());
  w.WriteStr("Keystrokes");
  // A collection value: each item is a list of properties ended by its own list end, and one list
  // end after the three items closes the collection.
  w.WriteValue(ValueType::Collection);
  for (int item = 0; item < 3; ++item) {
    w.WriteListBegin();
    w.WriteStr("KeyCode");
    w.WriteInteger(65 + item);
    w.WriteStr("Shift");
    w.WriteValue(ValueType::Set);
    w.WriteStr("ssShift");
    w.WriteStr("");
    w.WriteStr("Text");
    w.WriteString(AnsiView("abc"));
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteStr("Script.Strings");
  w.WriteListBegin();
  w.WriteString(AnsiView("Sub OnClick()"));
  w.WriteString(AnsiView("  Keyboard.Send \"x\""));
  w.WriteString(AnsiView("End Sub"));
  w.WriteListEnd();
  w.WriteListEnd();  // properties
  w.WriteListEnd();  // no children
}

// The keyboard holds 40 pages of 500 keys: 20,000 keys in one stream, built once.
const std::string& binaryStream() {
  static const std::string stream = [] {
    MemoryStream m;
    {
      TWriter w(m);
      w.WriteSignature();
      w.WriteStr("TqnKBKeyboard");
      w.WriteStr("Keyboard1");
      w.WriteStr("Caption");
      w.WriteString(AnsiView("Benchmark keyboard"));
      w.WriteListEnd();
      for (int page = 0; page < 40; ++page) {
        w.WriteStr("TqnKBPage");
        w.WriteStr("Page" + std::to_string(page));
        w.WriteStr("Caption");
        w.WriteString(AnsiView("Page " + std::to_string(page)));
        w.WriteListEnd();
        for (int key = 0; key < 500; ++key) writeKey(w, page, key);
        w.WriteListEnd();
      }
      w.WriteListEnd();
    }
    return m.bytes();
  }();
  return stream;
}

const std::string& textStream() {
  static const std::string text = [] {
    // Made from the binary stream, so the two benchmarks convert the same keyboard in opposite
    // directions.
    MemoryViewStream in(binaryStream());
    MemoryStream out;
    ObjectBinaryToText(in, out);
    return out.bytes();
  }();
  return text;
}

void BM_BinaryToText(benchmark::State& state) {
  const std::string& binary = binaryStream();
  for (auto _ : state) {
    MemoryViewStream in(binary);
    MemoryStream out;
    // The output size is known beforehand, since the text stream is this same conversion's result;
    // reserving it keeps the string's growth out of the timing.
    out.bytes().reserve(textStream().size());
    ObjectBinaryToText(in, out);
    benchmark::DoNotOptimize(out.bytes().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(binary.size()));
  state.counters["size_MB"] = double(binary.size()) / 1e6;
  // An iteration-invariant rate multiplies the input size by the iterations and divides by the
  // elapsed time, giving megabytes converted per second.
  state.counters["MB"] =
      benchmark::Counter(double(binary.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TextToBinary(benchmark::State& state) {
  const std::string& text = textStream();
  for (auto _ : state) {
    MemoryViewStream in(text);
    MemoryStream out;
    out.bytes().reserve(binaryStream().size());
    ObjectTextToBinary(in, out);
    benchmark::DoNotOptimize(out.bytes().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["size_MB"] = double(text.size()) / 1e6;
  state.counters["MB"] =
      benchmark::Counter(double(text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_BinaryToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
