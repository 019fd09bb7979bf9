#include "KbConv.h"

#include <iostream>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/KeyboardHost.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::tools {

namespace {

constexpr const char* kUsage =
    "usage: kbconv totext IN OUT     binary component stream -> text form\n"
    "       kbconv tobinary IN OUT   text form -> binary component stream\n"
    "       kbconv keyboard IN OUT   keyboard file of any version -> keyboard file (OUT .kbt:\n"
    "                                text form, otherwise version 3.0 binary with its defaults)\n"
    "       kbconv --help            show this text\n"
    "IN or OUT may be - for standard input or output.\n";

// Input files are keyboard files or component streams; standard input is
// read up to the size a keyboard file may have, too.
std::string readInput(const std::string& name, std::istream& in) {
  if (name != "-") return readFile(name, FileKind::Keyboard);
  const std::uint64_t limit = maxFileSize(FileKind::Keyboard);
  std::string bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    if (bytes.size() + size_t(in.gcount()) > limit)
      throw EStreamError("Standard input: " + fileTooLarge(FileKind::Keyboard));
    bytes.append(buf, size_t(in.gcount()));
  }
  if (in.bad()) throw EStreamError("Stream read error");
  return bytes;
}

void writeOutput(const std::string& name, const std::string& bytes, std::ostream& out) {
  if (name != "-") {
    writeFileAtomic(name, bytes);
    return;
  }
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.flush();
  if (!out) throw EStreamError("Stream write error");
}

// A keyboard's host that keeps the events it binds as the names of their
// script procedures, as the designer does, so that they are written back.
class BindingsByName : public model::NullKeyboardHost {
 public:
  model::EventBindingHost* EventBindings() override { return &bindings_; }

 private:
  scripting::TEventFakerList bindings_{nullptr};
};

// Reads the keyboard as the designer does (keeping a version 3.0 file's
// defaults and its event bindings, converting version 2.x and 1.x files
// without asking) and writes it in the form the output name asks for.
std::string convertKeyboard(const std::string& inName, const std::string& bytes, const std::string& outName,
                            TextMeasurer* measurer) {
  model::RegisterKeyboardClasses();
  BindingsByName host;
  model::ProgramHost services;
  services.measurer = measurer;
  model::TqnKBKeyboard keyboard(nullptr);
  keyboard.SetDesigning(true);
  keyboard.SetHost(&host);
  keyboard.SetServices(&services);
  model::TqnKBDefaults defaults(nullptr);
  defaults.SetName("KeyboardDefaults");
  model::ReadKeyboardFileDesigner(keyboard, inName, bytes, &defaults);
  return model::KeyboardFileBytes(keyboard, defaults, outName);
}

}  // namespace

int runKbconv(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
              TextMeasurer* measurer) {
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage;
    return 0;
  }
  if (args.size() != 3 || (args[0] != "totext" && args[0] != "tobinary" && args[0] != "keyboard")) {
    err << kUsage;
    return 2;
  }
  try {
    if (args[0] == "keyboard") {
      writeOutput(args[2], convertKeyboard(args[1], readInput(args[1], in), args[2], measurer), out);
      return 0;
    }
    MemoryStream source(readInput(args[1], in));
    MemoryStream result;
    if (args[0] == "totext")
      model::ObjectBinaryToText(source, result);
    else
      model::ObjectTextToBinary(source, result);
    writeOutput(args[2], result.bytes(), out);
    return 0;
  } catch (const std::exception& e) {
    err << diagnosticText(e.what()) << '\n';
    return 1;
  }
}

}  // namespace clavo::tools
