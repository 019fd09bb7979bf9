// The designer options and their ".opt" stream: what is written reads back
// equal, the language list is written only when it holds settings, a
// damaged list fails the read and leaves the options alone (a list that
// is no collection is ignored), and copies
// never share settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo::designer {
namespace {

namespace fs = std::filesystem;

// Streams the options as a root object into memory. FlushBuffer pushes what the writer still holds
// into out before its bytes are taken.
std::string optionsBytes(TDesignerOptions& options) {
  MemoryStream out;
  model::TWriter writer(out);
  writer.WriteDescendent(&options);
  writer.FlushBuffer();
  return out.bytes();
}

// Turns binary stream bytes into the text form, so tests can search for property lines.
std::string asText(const std::string& bytes) {
  MemoryStream in(bytes), out;
  model::ObjectBinaryToText(in, out);
  return out.bytes();
}

// Turns hand-written text into binary stream bytes, for building files to read.
std::string fromText(const std::string& text) {
  MemoryStream in(text), out;
  model::ObjectTextToBinary(in, out);
  return out.bytes();
}

// Sets values away from the defaults. One language gets every kind of setting, and the second gets
// only its name, so a round trip covers a full item and an item whose empty lists and strings are
// left out.
void fill(TDesignerOptions& o) {
  o.SetCaptionShowGrid(true);
  o.SetCaptionZoom(3);
  o.SetKeyboardSnapToGrid(true);
  o.SetKeypoolFile("/home/u/pool.kbp"_ansi);
  o.SetPersistentKeypool(true);
  o.KeywordFont()->SetName("Courier New"_ansi);
  o.KeywordFont()->SetColor(0x000080);
  TLanguageSettings& vbs = o.AddLanguage("VBScript"_ansi);
  vbs.Keywords()->Add("Sub"_ansi);
  vbs.Keywords()->Add("End"_ansi);
  vbs.CommentBlocks()->Add("'"_ansi);
  vbs.EditorScript()->SetText("Function FindProcedure(T, N, P)\r\n  FindProcedure = -1\r\nEnd Function\r\n"_ansi);
  vbs.ProcBlock()->SetText("<Prototype>\r\n  \r\nEnd Sub\r\n"_ansi);
  vbs.SetPrototypeString("Sub <Name>(<ParmList>)"_ansi);
  vbs.SetParmDelimiter(","_ansi);
  vbs.SetStringDelimiters("\""_ansi);
  o.AddLanguage("JScript"_ansi);  // names only
}

class OptionsStream : public ::testing::Test {
 protected:
  // Registers the designer classes before any stream is read. The scratch folder is named only by
  // process id, so each test recreates it and each destructor removes it.
  OptionsStream() {
    RegisterDesignerClasses();
    dir_ = fs::temp_directory_path() / ("opt-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~OptionsStream() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(OptionsStream, WrittenOptionsReadBackEqual) {
  TDesignerOptions options(nullptr);
  fill(options);
  const std::string path = (dir_ / "PadForge.opt").string();
  SaveOptions(options, path);

  TDesignerOptions read(nullptr);
  ASSERT_TRUE(LoadOptions(read, path));
  // Rewriting the loaded options must reproduce the saved file byte for byte.
  EXPECT_EQ(optionsBytes(read), readFile(path));
  EXPECT_TRUE(read.CaptionShowGrid());
  EXPECT_EQ(read.CaptionZoom(), 3);
  EXPECT_EQ(read.KeypoolFile(), "/home/u/pool.kbp"_ansi);
  EXPECT_EQ(read.KeywordFont()->Name(), "Courier New"_ansi);
  ASSERT_EQ(read.LanguageList().size(), 2u);
  const TLanguageSettings& vbs = *read.LanguageList()[0];
  EXPECT_EQ(vbs.Language(), "VBScript"_ansi);
  EXPECT_EQ(vbs.Keywords()->lines(), (std::vector<AnsiString>{"Sub"_ansi, "End"_ansi}));
  // The editor script holds three CRLF-ended lines, so it reads back as three strings.
  EXPECT_EQ(vbs.EditorScript()->Count(), 3);
  EXPECT_EQ(vbs.PrototypeString(), "Sub <Name>(<ParmList>)"_ansi);
  EXPECT_EQ(vbs.StringDelimiters(), "\""_ansi);
  EXPECT_EQ(read.LanguageList()[1]->Language(), "JScript"_ansi);
  EXPECT_EQ(read.LanguageList()[1]->Keywords()->Count(), 0);

  // The layout: every option, fonts as sub-properties, the list as a
  // collection of items without order values; empty lists and strings
  // are left out of an item.
  const std::string text = asText(readFile(path));
  EXPECT_NE(text.find("object TDesignerOptions\r\n  CaptionShowGrid = True\r\n  CaptionSnapToGrid = False\r\n"
                      "  CaptionZoom = 3\r\n  CommentFont.Charset"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  StringFont.Style = []\r\n  LanguageList = <\r\n    item\r\n      CommentBlocks.Strings = ("),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    item\r\n      Language = 'JScript'\r\n    end>\r\nend"), std::string::npos) << text;
}

TEST_F(OptionsStream, AnEmptyLanguageListIsNotWrittenAndReadsEmpty) {
  TDesignerOptions options(nullptr);
  const std::string bytes = optionsBytes(options);
  // Default options hold no languages, so no LanguageList property is written.
  EXPECT_EQ(asText(bytes).find("LanguageList"), std::string::npos);
  TDesignerOptions read(nullptr);
  read.AddLanguage("stale"_ansi);
  MemoryStream in(bytes);
  // Reading straight into an object with a "stale" language keeps that language, because the
  // stream never mentions the list.
  model::TReader(in).ReadRootComponent(&read);
  // The list is not part of the stream, so the reader leaves it alone;
  // LoadOptions reads into a fresh object for that reason.
  const std::string path = (dir_ / "empty.opt").string();
  writeFileAtomic(path, bytes);
  ASSERT_TRUE(LoadOptions(read, path));
  EXPECT_TRUE(read.LanguageList().empty());
}

// A language list that is no collection is skipped: the list is empty and
// the options around it are read. A collection with a damaged item fails
// the read and changes nothing.
TEST_F(OptionsStream, ALanguageListThatIsNoCollectionIsIgnoredAndADamagedOneFails) {
  struct Case {
    const char* value;
    bool read;
  };
  // The first four values are an integer, a string, a string list and a set: none is a collection,
  // so each is skipped. The last is a collection whose item has an integer Language, and it must
  // fail.
  const Case cases[] = {
      {"5", true},
      {"'VBScript'", true},
      {"(\r\n    'a')", true},
      {"[]", true},
      {"<\r\n    item\r\n      Language = 5\r\n    end>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TDesignerOptions options(nullptr);
    fill(options);
    const std::string before = optionsBytes(options);
    const std::string path = (dir_ / "bad.opt").string();
    // The list sits between CaptionZoom and KeypoolFile, so the checks see that properties on both
    // sides are still read.
    writeFileAtomic(path, fromText(std::string("object TDesignerOptions\r\n  CaptionZoom = 7\r\n  LanguageList = ") +
                                   c.value + "\r\n  KeypoolFile = '/after.kbp'\r\nend\r\n"));
    if (c.read) {
      // options was filled first, so an empty list afterwards shows the read replaced the two
      // filled languages.
      ASSERT_TRUE(LoadOptions(options, path));
      EXPECT_TRUE(options.LanguageList().empty());
      EXPECT_EQ(options.CaptionZoom(), 7);
      EXPECT_EQ(options.KeypoolFile(), "/after.kbp"_ansi);
      continue;
    }
    try {
      LoadOptions(options, path);
      FAIL() << "read did not fail";
    } catch (const EReadError& e) {
      // The reader puts where it failed in front.
      EXPECT_TRUE(e.message().ends_with(": Invalid property value")) << e.message();
    }
    // The failed read must leave every option exactly as fill left it.
    EXPECT_EQ(optionsBytes(options), before);
  }
}

TEST_F(OptionsStream, FindLanguageIgnoresCaseAndTakesTheFirst) {
  TDesignerOptions options(nullptr);
  TLanguageSettings& first = options.AddLanguage("VBScript"_ansi);
  // The second name differs only in case, so the search must return the first entry.
  options.AddLanguage("vbscript"_ansi);
  EXPECT_EQ(options.FindLanguage("VBSCRIPT"_ansi), &first);
  EXPECT_EQ(options.FindLanguage("JScript"_ansi), nullptr);
  // An empty name matches nothing.
  EXPECT_EQ(options.FindLanguage(""_ansi), nullptr);
}

TEST_F(OptionsStream, CopiesNeverShareSettings) {
  TDesignerOptions options(nullptr), copy(nullptr);
  fill(options);
  // Assign copies every option, so both stream to the same bytes.
  copy.Assign(options);
  EXPECT_EQ(optionsBytes(copy), optionsBytes(options));
  // The language entries are distinct objects, so the changes below to the copy must not reach the
  // original.
  EXPECT_NE(copy.LanguageList()[0].get(), options.LanguageList()[0].get());
  copy.LanguageList()[0]->Keywords()->Add("Dim"_ansi);
  copy.DeleteLanguage(copy.LanguageList()[1].get());
  EXPECT_EQ(options.LanguageList()[0]->Keywords()->Count(), 2);
  EXPECT_EQ(options.LanguageList().size(), 2u);
  // Passing the copy its own list back leaves it with the one language left.
  copy.SetLanguageList(copy.LanguageList());  // its own list: unchanged
  EXPECT_EQ(copy.LanguageList().size(), 1u);
}

TEST_F(OptionsStream, TheShippedOptionsHaveVBScriptSettings) {
  TDesignerOptions shipped(nullptr);
  // Reads the options file found at SHIPPED_OPTIONS.
  ASSERT_TRUE(LoadOptions(shipped, SHIPPED_OPTIONS));
  const TLanguageSettings* vbs = shipped.FindLanguage("vbscript"_ansi);
  ASSERT_NE(vbs, nullptr);
  EXPECT_GE(vbs->Keywords()->IndexOf("Sub"_ansi), 0);
  EXPECT_GE(vbs->CommentBlocks()->IndexOf("'"_ansi), 0);
  EXPECT_EQ(vbs->StringDelimiters(), "\""_ansi);
  EXPECT_TRUE(shipped.KeyboardShowGrid());
  EXPECT_EQ(shipped.CaptionZoom(), 4);
}

TEST_F(OptionsStream, TheShippedFilesServeUntilTheUserHasOwnOnes) {
  model::RegisterKeyboardClasses();
  const std::string mine = (dir_ / "mine.def").string();
  const std::string none = (dir_ / "none.def").string();
  model::TqnKBDefaults users(nullptr);
  users.DefaultKey()->SetColor(0x123456);
  // Only mine is written, and none.def never exists, so the two cases take different paths.
  SaveSystemDefaults(users, mine);
  struct Case {
    const char* name;
    std::string path;
    Color key;  // the key prototype's colour read
  };
  // With the user's file present, its key colour 0x123456 is read. When the file is missing, the
  // shipped defaults serve and give their own key colour.
  const Case cases[] = {
      {"the user's own", mine, Color(0x123456)},
      {"none of the user's: the shipped ones", none, Color(14209740)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::TqnKBDefaults read(nullptr);
    ASSERT_TRUE(LoadSystemDefaultsOrShipped(read, c.path, SHIPPED_DEFAULTS));
    EXPECT_EQ(read.DefaultKey()->GetColor(), c.key);
    // Whichever file was read, the result is named "SystemDefaults".
    EXPECT_EQ(read.Name(), "SystemDefaults");
  }
  TDesignerOptions options(nullptr);
  // Options fall back the same way: with no user file, the shipped options with their language
  // list are loaded.
  ASSERT_TRUE(LoadOptionsOrShipped(options, (dir_ / "none.opt").string(), SHIPPED_OPTIONS));
  EXPECT_NE(options.FindLanguage("VBScript"_ansi), nullptr);
}

}  // namespace
}  // namespace clavo::designer
