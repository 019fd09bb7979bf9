#pragma once
// The registry: three scopes kept in ".reg" files (RegFile.h).
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/quillon/user.reg
//   HKEY_LOCAL_MACHINE  /etc/quillon/machine.reg (read-only for programs)
//   HKEY_CLASSES_ROOT   $XDG_DATA_HOME/quillon/classes.reg
// CLAVO_REGISTRY_DIR, when set, holds all three files instead. Without HOME
// or the XDG variables the folders come from the password database
// (UserFolders.h).
//
// The user's two files are used only while they are the user's alone: a
// file that another user owns, that others may write, or that another user
// could have put there (it lies in a folder others may write), is neither
// read nor written, and why is told once.
//
// Every change is written at once: under an exclusive lock on "<file>.lock"
// (a file of the user's alone, waited for at most a second: a change that
// cannot get it fails, and why is told) the file is read again, the one change is applied to what it holds (so
// values another process wrote meanwhile stay), and the result replaces the
// file atomically. Reads pick up files that changed since they were loaded.
// A damaged file is reported line by line and what parses is used; before
// it is first overwritten, its old text is kept as "<file>.damaged".
//
// The calls answer with the platform's result numbers, as the callers expect
// of the registry functions they replace.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/RegTree.h"

namespace clavo {

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

const char* rootKeyName(RootKey root);  // "HKEY_CURRENT_USER", ...

enum class RegResult : long {
  Success = 0,
  FileNotFound = 2,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidParameter = 87,
  NoMoreItems = 259,
  IoFailed = 1016,
  KeyDeleted = 1018,
};

// Access rights with their platform numbers; a key opened without the set
// value or create subkey right refuses changes.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

struct RegistryPaths {
  std::string classesRoot;
  std::string currentUser;
  std::string localMachine;

  // From CLAVO_REGISTRY_DIR, else the XDG folders (falling back to
  // <home>/.config and <home>/.local/share); the user's paths are empty
  // when no home is known.
  static RegistryPaths fromEnvironment();
  static RegistryPaths inFolder(const std::string& dir);
};

class Registry;

// An open key. Copyable; it names the key by path, so it stays usable when
// another process rewrites the file, and answers KeyDeleted once the key is
// gone. It must not outlive its Registry.
class RegKey {
 public:
  RegKey() = default;

  bool isOpen() const { return registry_ != nullptr; }

  RegResult openKey(std::string_view subKey, uint32_t access, RegKey& out) const;
  RegResult createKey(std::string_view subKey, uint32_t access, RegKey& out, bool* created = nullptr) const;
  // Removes a subkey with everything below it.
  RegResult deleteKey(std::string_view subKey) const;

  RegResult queryValue(std::string_view name, RegValue& out) const;
  RegResult setValue(std::string_view name, const RegValue& value) const;
  RegResult setDword(std::string_view name, uint32_t v) const { return setValue(name, RegValue::dword(v)); }
  RegResult setString(std::string_view name, AnsiView ansi) const {
    return setValue(name, RegValue::string(ansi));
  }
  RegResult setBinary(std::string_view name, std::string_view bytes) const {
    return setValue(name, RegValue::binary(bytes));
  }
  RegResult deleteValue(std::string_view name) const;

  // Enumeration by index from 0 until NoMoreItems: values in the order they
  // were first set, subkeys by name.
  RegResult enumValue(uint32_t index, std::string& name, RegValue* value = nullptr) const;
  RegResult enumKey(uint32_t index, std::string& name) const;
  RegResult queryInfo(uint32_t* subKeys, uint32_t* values) const;

  // Conveniences: the value when it exists with that type.
  std::optional<uint32_t> readDword(std::string_view name) const;
  std::optional<AnsiString> readString(std::string_view name) const;

 private:
  // Runs `read` on this key's node under the lock, after taking in what
  // other processes wrote; answers InvalidHandle or KeyDeleted without it.
  template <class Read>
  RegResult readNode(Read&& read) const;
  friend class Registry;
  Registry* registry_ = nullptr;
  RootKey root_ = RootKey::CurrentUser;
  std::string path_;
  uint32_t access_ = 0;
};

class Registry {
 public:
  explicit Registry(RegistryPaths paths);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The process-wide registry on RegistryPaths::fromEnvironment().
  static Registry& instance();

  // Opens an existing key (FileNotFound when missing). HKEY_LOCAL_MACHINE
  // refuses write access with AccessDenied.
  RegResult openKey(RootKey root, std::string_view path, uint32_t access, RegKey& out);
  RegResult createKey(RootKey root, std::string_view path, uint32_t access, RegKey& out, bool* created = nullptr);
  RegResult deleteKey(RootKey root, std::string_view path);
  // Deletes the key only when it holds no subkeys and no values, as when an
  // uninstaller removed the last entries of a shared key such as "CLSID".
  void deleteKeyIfEmpty(RootKey root, std::string_view path);

  // Groups changes: while a batch is open, changes take effect at once in
  // this process and are written together when the outermost batch ends
  // (one lock, one read and one write per file). Ending answers IoFailed when
  // a file could not be written; its changes are then dropped here too.
  void beginBatch();
  RegResult endBatch();

  // Where damage found in a file is told; by default standard error.
  void setReporter(std::function<void(const std::string&)> reporter);
  // The problems found the last time the scope's file was read.
  std::vector<std::string> loadErrors(RootKey root);

  const std::string& filePath(RootKey root) const;

 private:
  friend class RegKey;
  struct Scope;
  // One change to a scope's tree: returns the result for the caller and sets
  // changed when it modified the tree. It owns what it needs (it may run
  // later, at the end of a batch).
  using Change = std::function<RegResult(RegTree&, bool& changed)>;
  Scope& scope(RootKey root);
  void refresh(Scope& s);
  // Whether the scope's file must not be used; a new reason is reported.
  bool refused(Scope& s);
  RegResult modify(RootKey root, Change change);
  // Under the file lock: reads the file again, applies the changes in order
  // and writes the result. *first receives the first change's result.
  RegResult writeChanges(Scope& s, const std::vector<Change>& changes, RegResult* first);

  std::recursive_mutex mutex_;
  int batchDepth_ = 0;
  std::unique_ptr<Scope> scopes_[3];
  std::function<void(const std::string&)> reporter_;
};

// Opens a batch on construction and ends it on destruction (or at commit).
class RegistryBatch {
 public:
  explicit RegistryBatch(Registry& registry) : registry_(registry) { registry_.beginBatch(); }
  ~RegistryBatch() {
    if (open_) registry_.endBatch();
  }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  RegResult commit() {
    open_ = false;
    return registry_.endBatch();
  }

 private:
  Registry& registry_;
  bool open_ = true;
};

}  // namespace clavo
