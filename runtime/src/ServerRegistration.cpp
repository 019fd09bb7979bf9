#include "clavo/runtime/ServerRegistration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "clavo/automation/SoftkeysTable.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/UserFolders.h"
#include "clavo/platform/TextEscape.h"

namespace clavo::runtime {

namespace fs = std::filesystem;
using namespace automation;

namespace {

std::string clsidKey() { return "CLSID\\" + CLSID_qnSoftkeys.toString(); }
std::string typeLibKey() { return "TypeLib\\" + LIBID_Clavo.toString(); }
std::string interfaceKey() { return "Interface\\" + IID_IqnSoftkeys.toString(); }
const std::string kServiceFileName = std::string(kBusName) + ".service";

// One default or named string value of a key, created when missing.
struct RegEntry {
  std::string key;
  std::string name;
  std::string value;
};

void check(RegResult r, const std::string& what) {
  if (r != RegResult::Success)
    throw Exception("Cannot register the automation server: " + what + " (error " + std::to_string(long(r)) + ")");
}

// A link in the folder's place is left alone, whatever it leads to.
void removeDirIfEmpty(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(dir, ec)) && fs::is_empty(dir, ec)) fs::remove(dir, ec);
}

// The user's service file when it names a program that is not there: it
// could start nothing, and it hides the installed service. Only a regular
// file of the user's is looked at: a link, or what another user put there,
// is not the user's to remove. One that cannot be read, or names a program
// that is there, is left as it is.
void removeStaleServiceFile(const std::string& serviceDir) {
  const std::string path = ServiceFilePath(serviceDir);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  std::optional<std::string> text;
  try {
    text = readFileIfExists(path, FileKind::Other);
  } catch (const Exception&) {
    return;  // not ours to judge
  }
  if (!text) return;
  const std::optional<std::string> program = ServiceFileProgram(*text);
  std::error_code ec;
  if (program && !fs::exists(*program, ec) && !ec) removeUsersOwnFile(path);
}

// The service file goes where the settings may go: a folder on its way
// that another user may write or owns could redirect it, or swap the
// program the bus starts.
void checkServiceFileTrust(const std::string& path) {
  if (const std::optional<std::string> problem = userFileProblem(path))
    throw Exception("Cannot register the automation server: " + path + " is not used: " + *problem);
}

}  // namespace

std::optional<std::string> ServiceFileProgram(std::string_view text) {
  const std::string_view key = "Exec=";
  size_t at = 0;
  if (text.substr(0, key.size()) != key) {
    at = text.find("\nExec=");
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  std::string_view value = text.substr(at + key.size());
  value = value.substr(0, value.find('\n'));
  // The file's string escapes first, then the first word as a shell reads
  // it (single quotes keep everything, a backslash the next character).
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      unescaped += value[i];
      continue;
    }
    const char c = value[++i];
    unescaped += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
  }
  std::string word;
  for (size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (c == ' ' || c == '\t') break;
    if (c == '\'') {
      const size_t close = unescaped.find('\'', i + 1);
      if (close == std::string::npos) return std::nullopt;
      word += unescaped.substr(i + 1, close - i - 1);
      i = close;
    } else if (c == '\\' && i + 1 < unescaped.size()) {
      word += unescaped[++i];
    } else {
      word += c;
    }
  }
  if (word.empty()) return std::nullopt;
  return word;
}

std::string DefaultServiceDir() {
  const std::string data = userDataHome();
  return data.empty() ? data : (fs::path(data) / "dbus-1" / "services").string();
}

std::string QuotedProgramPath(const std::string& programPath) {
  bool plain = !programPath.empty();
  for (char c : programPath)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
      plain = false;
  if (plain) return programPath;
  // Single quotes keep everything; a quote inside ends them, is escaped
  // and opens them again.
  std::string quoted = "'";
  for (char c : programPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ServiceExecValue(const std::string& programPath) {
  // The bus reads the value as a desktop-file string (backslash escapes),
  // then splits the result as a shell would.
  return backslashEscaped(QuotedProgramPath(programPath) + " " + std::string(kEmbeddingSwitch));
}

std::string ServiceFileText(const std::string& programPath) {
  return "[D-BUS Service]\nName=" + std::string(kBusName) + "\nExec=" + ServiceExecValue(programPath) + "\n";
}

std::string ServiceFilePath(const std::string& serviceDir) { return (fs::path(serviceDir) / kServiceFileName).string(); }

void RegisterSoftkeysServer(Registry& registry, const std::string& programPath, const std::string& serviceDir,
                            Registration how) {
  const std::string clsid = CLSID_qnSoftkeys.toString();
  const std::string libid = LIBID_Clavo.toString();
  const std::string version(kVersion);
  const RegEntry entries[] = {
      {clsidKey(), "", std::string(kClassDescription)},
      {clsidKey() + "\\LocalServer32", "", QuotedProgramPath(programPath)},
      {clsidKey() + "\\ProgID", "", std::string(kProgId)},
      {clsidKey() + "\\TypeLib", "", libid},
      {clsidKey() + "\\Version", "", version},
      {std::string(kProgId), "", std::string(kClassDescription)},
      {std::string(kProgId) + "\\Clsid", "", clsid},
      {typeLibKey() + "\\" + version, "", std::string(kLibraryDescription)},
      {typeLibKey() + "\\" + version + "\\FLAGS", "", "0"},
      {typeLibKey() + "\\" + version + "\\HELPDIR", "", fs::path(programPath).parent_path().string()},
      {interfaceKey(), "", "IqnSoftkeys"},
      {interfaceKey() + "\\TypeLib", "", libid},
      {interfaceKey() + "\\TypeLib", "Version", version},
  };
  {
    RegistryBatch batch(registry);
    for (const RegEntry& e : entries) {
      RegKey key;
      check(registry.createKey(RootKey::ClassesRoot, e.key, KEY_ALL_ACCESS, key), e.key);
      check(key.setString(e.name, AnsiView(e.value)), e.key);
    }
    check(batch.commit(), registry.filePath(RootKey::ClassesRoot));
  }
  if (serviceDir.empty()) return;  // no home: the bus finds no service of this user
  if (how == Registration::OnStart) {
    removeStaleServiceFile(serviceDir);
    return;
  }
  const std::string path = ServiceFilePath(serviceDir);
  checkServiceFileTrust(path);
  std::error_code ec;
  fs::create_directories(serviceDir, ec);
  if (ec) throw Exception("Cannot register the automation server: " + serviceDir + ": " + ec.message());
  // The bus reloads its configuration whenever a service file changes:
  // one that already says the same is left alone.
  const std::string text = ServiceFileText(programPath);
  std::string current;
  try {
    current = readFileIfExists(path, FileKind::Other).value_or(std::string());
  } catch (const Exception&) {
    current.clear();  // unreadable: written anew
  }
  if (current != text) writeFileAtomic(path, text);
}

void UnregisterSoftkeysServer(Registry& registry, const std::string& serviceDir) {
  {
    RegistryBatch batch(registry);
    for (const std::string& key : {clsidKey(), std::string(kProgId), typeLibKey(), interfaceKey()})
      registry.deleteKey(RootKey::ClassesRoot, key);
    for (const char* parent : {"CLSID", "TypeLib", "Interface"}) registry.deleteKeyIfEmpty(RootKey::ClassesRoot, parent);
    batch.commit();
  }
  if (serviceDir.empty()) return;
  removeUsersOwnFile(ServiceFilePath(serviceDir));
  const fs::path services(serviceDir);
  removeDirIfEmpty(services);
  if (services.filename() == "services") removeDirIfEmpty(services.parent_path());
}

}  // namespace clavo::runtime
