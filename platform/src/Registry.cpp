/*
 * Keeps three registry roots, each backed by one .reg text file, and serves reads and writes from
 * an in-memory tree per file. Reads call refresh, which reparses a file only when its stat
 * identity changed and refuses user files that userFileProblem rejects. Each write locks the file,
 * then rereads and reparses it. It replays the change onto that tree and writes the whole file
 * atomically, keeping other processes' changes. Between beginBatch and endBatch, changes go to the
 * cached tree and are replayed together at the end. One mutex guards all of this, and RegKey
 * handles go back through it.
 */
#include "clavo/platform/Registry.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FileLock.h"
#include "OpenFolder.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/RegFile.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/UserFolders.h"

namespace clavo {

// The root name each file's key lines must start with.
const char* rootKeyName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
  }
  return "";
}

namespace {

// What refresh compares to decide whether to reparse. A missing file is all zeros with exists
// false.
struct FileId {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;  // a new owner or mode changes whether the file is used
  friend bool operator==(const FileId&, const FileId&) = default;
};

int64_t nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileId idOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Reads the file through one descriptor so the bytes and the identity match.
// Missing files read as empty; other failures (not a regular file, too
// large, unreadable) throw.
std::string readWithId(const std::string& path, FileId& id) {
  id = {};
  struct stat st {};
  std::optional<std::string> bytes = readFileIfExists(path, FileKind::Registry, &st);
  if (!bytes) return {};
  id = idOf(st);
  return std::move(*bytes);
}

// Normalises both paths to the "\a\b" form with empty parts dropped, so "a\" and "\b" give "\a\b",
// while two empty paths give "", which finds the root.
std::string joinPath(std::string_view base, std::string_view sub) {
  std::string out;
  for (auto part : splitKeyPath(base)) (out += '\\') += part;
  for (auto part : splitKeyPath(sub)) (out += '\\') += part;
  return out;
}

bool wantsWrite(uint32_t access) { return access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY); }

// Line breaks (and NULs in key names) cannot be written to the file's
// line-based text, so such names are refused rather than corrupting it.
bool writableKeyPath(std::string_view path) {
  return path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
         splitKeyPath(path).size() <= kMaxRegKeyDepth;
}
// Only line breaks are refused in value names.
bool writableValueName(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

RegistryPaths RegistryPaths::inFolder(const std::string& dir) {
  return {dir + "/classes.reg", dir + "/user.reg", dir + "/machine.reg"};
}

// A non-empty CLAVO_REGISTRY_DIR puts all three files in that folder. Otherwise the machine file
// has a fixed path, and the other two depend on the user folders.
RegistryPaths RegistryPaths::fromEnvironment() {
  if (const char* dir = std::getenv("CLAVO_REGISTRY_DIR"); dir && *dir) return inFolder(dir);
  // Without a home there are no user files: an empty path is neither read
  // nor written.
  auto under = [](const std::string& base, const char* file) {
    return base.empty() ? base : base + "/quillon/" + file;
  };
  return {under(userDataHome(), "classes.reg"), under(userConfigHome(), "user.reg"), "/etc/quillon/machine.reg"};
}

// State of one root: the file path, the cached tree and its errors, the identity of the file last
// read, and batched changes not yet written.
struct Registry::Scope {
  RootKey root;
  std::string path;
  bool readOnly = false;
  bool usersOwn = false;  // used only when it is the user's alone
  bool loaded = false;
  std::string refusal;  // why the file is not used, told once
  FileId id;
  RegTree tree;
  std::vector<std::string> errors;
  std::vector<Registry::Change> pending;  // made in a batch, not yet written
};

// Only the machine root is read-only, and only the other two are checked with userFileProblem.
Registry::Registry(RegistryPaths paths) {
  auto make = [](RootKey root, std::string path, bool readOnly) {
    auto s = std::make_unique<Scope>();
    s->root = root;
    s->path = std::move(path);
    s->readOnly = readOnly;
    s->usersOwn = !readOnly;
    return s;
  };
  scopes_[0] = make(RootKey::ClassesRoot, paths.classesRoot, false);
  scopes_[1] = make(RootKey::CurrentUser, paths.currentUser, false);
  scopes_[2] = make(RootKey::LocalMachine, paths.localMachine, true);
  reporter_ = [](const std::string& message) { printDiagnostic("clavo", message); };
}

Registry::~Registry() = default;

Registry& Registry::instance() {
  static Registry registry(RegistryPaths::fromEnvironment());
  return registry;
}

Registry::Scope& Registry::scope(RootKey root) { return *scopes_[int(root)]; }

const std::string& Registry::filePath(RootKey root) const { return scopes_[int(root)]->path; }

void Registry::setReporter(std::function<void(const std::string&)> reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

std::vector<std::string> Registry::loadErrors(RootKey root) {
  std::lock_guard lock(mutex_);
  Scope& s = scope(root);
  refresh(s);
  return s.errors;
}

// While batched changes are pending, the cached tree already holds them and a reread would drop
// them. A missing file reads as an empty tree. A refused file gives an empty tree with its refusal
// as the only error. A read failure gives one reported error. Parse errors are reported each time
// the file is reread.
void Registry::refresh(Scope& s) {
  if (!s.pending.empty()) return;  // the batch's view stands until it is written
  struct stat st {};
  FileId now = ::stat(s.path.c_str(), &st) == 0 ? idOf(st) : FileId{};
  if (s.loaded && now == s.id) return;
  s.loaded = true;
  if (now.exists && refused(s)) {
    s.tree = RegTree();
    s.errors = {s.refusal};
    // Recording the identity means the same refused file is not checked again until it changes.
    s.id = now;
    return;
  }
  std::string bytes;
  try {
    bytes = readWithId(s.path, s.id);
  } catch (const Exception& e) {
    s.tree = RegTree();
    s.errors = {e.message()};
    s.id = now;
    reporter_(e.message());
    return;
  }
  RegParseResult parsed = parseRegFile(bytes, rootKeyName(s.root));
  s.tree = std::move(parsed.tree);
  s.errors = std::move(parsed.errors);
  for (auto& e : s.errors) reporter_(s.path + ": " + e);
}

// A refusal is reported only when its text differs from the last one, so repeated reads do not
// repeat it. It is cleared once the file is acceptable.
bool Registry::refused(Scope& s) {
  if (!s.usersOwn) return false;
  const std::optional<std::string> problem = userFileProblem(s.path);
  if (!problem) {
    s.refusal.clear();
    return false;
  }
  const std::string refusal = s.path + " is not used: " + *problem;
  if (refusal != s.refusal) reporter_(refusal);
  s.refusal = refusal;
  return true;
}

// Called with mutex_ held. In a batch, the change runs on the cached tree and is kept only if it
// changed something. Outside a batch it is written at once, and the change's own result is
// returned unless the write failed.
RegResult Registry::modify(RootKey root, Change change) {
  Scope& s = scope(root);
  if (s.readOnly) return RegResult::AccessDenied;
  if (batchDepth_ > 0) {
    refresh(s);
    bool changed = false;
    RegResult result = change(s.tree, changed);
    if (changed) s.pending.push_back(std::move(change));
    return result;
  }
  RegResult result = RegResult::Success;
  RegResult written = writeChanges(s, {std::move(change)}, &result);
  return written == RegResult::Success ? result : written;
}

void Registry::beginBatch() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

RegResult Registry::endBatch() {
  std::lock_guard lock(mutex_);
  // Nested batches write only when the outermost one ends. An endBatch without a matching
  // beginBatch is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return RegResult::Success;
  RegResult overall = RegResult::Success;
  for (auto& scopePtr : scopes_) {
    Scope& s = *scopePtr;
    if (s.pending.empty()) continue;
    std::vector<Change> changes = std::move(s.pending);
    s.pending.clear();
    RegResult first;
    // Each scope with pending changes is rewritten on its own, so a failure in one does not stop
    // the others.
    if (writeChanges(s, changes, &first) != RegResult::Success) {
      overall = RegResult::IoFailed;
      s.loaded = false;  // show the file as it is, without the lost changes
    }
  }
  return overall;
}

// Each change edits a tree and sets changed; here every change runs on the file as reread under
// the lock, and *first gets the first one's result. The file is rewritten only when some change
// changed it, but the reread tree replaces the cache either way.
RegResult Registry::writeChanges(Scope& s, const std::vector<Change>& changes, RegResult* first) {
  if (s.path.empty()) {
    reporter_(formatMessage("The %s settings are not written: no home folder is known", {rootKeyName(s.root)}));
    return RegResult::AccessDenied;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(s.path).parent_path(), ec);
  // The folder is held from before its check, so the lock is made in the
  // folder that was judged.
  const OpenFolder folder(folderOf(s.path));
  if (refused(s)) return RegResult::AccessDenied;
  const FileLock lock(folder.fd(), lastNameOf(s.path) + ".lock", lastNameOf(s.path));
  if (!lock.held()) {
    reporter_(formatMessage("Cannot lock \"%s.lock\". %s", {s.path, lock.failure()}));
    return RegResult::IoFailed;
  }
  // What the file holds now, with the changes other processes made.
  FileId id;
  std::string bytes;
  try {
    bytes = readWithId(s.path, id);
  } catch (const Exception& e) {
    reporter_(e.message());
    return RegResult::IoFailed;
  }
  RegParseResult parsed = parseRegFile(bytes, rootKeyName(s.root));
  bool anyChange = false;
  for (size_t i = 0; i < changes.size(); ++i) {
    bool changed = false;
    RegResult r = changes[i](parsed.tree, changed);
    if (i == 0) *first = r;
    anyChange |= changed;
  }
  if (anyChange) {
    try {
      // Rewriting would drop the lines that failed to parse, so the file's text is first kept
      // beside it as .damaged.
      if (!parsed.errors.empty()) {
        for (auto& e : parsed.errors) reporter_(s.path + ": " + e);
        writeFileAtomic(s.path + ".damaged", bytes, NewFileMode::Private);
        reporter_(s.path + ": the damaged text was kept in " + s.path + ".damaged");
        parsed.errors.clear();
      }
      writeFileAtomic(s.path, formatRegFile(parsed.tree, rootKeyName(s.root)), NewFileMode::Private);
    } catch (const Exception& e) {
      reporter_(e.message());
      return RegResult::IoFailed;
    }
    struct stat st {};
    // The identity is taken after writing, so the next refresh sees this write as unchanged.
    id = ::stat(s.path.c_str(), &st) == 0 ? idOf(st) : FileId{};
  }
  s.tree = std::move(parsed.tree);
  s.errors = std::move(parsed.errors);
  s.id = id;
  s.loaded = true;
  return RegResult::Success;
}

// The key must exist. The handle stores the normalised path and the requested access, not a node,
// so every later use looks the key up again.
RegResult Registry::openKey(RootKey root, std::string_view path, uint32_t access, RegKey& out) {
  std::lock_guard lock(mutex_);
  Scope& s = scope(root);
  if (s.readOnly && wantsWrite(access)) return RegResult::AccessDenied;
  refresh(s);
  if (!s.tree.find(path)) return RegResult::FileNotFound;
  out.registry_ = this;
  out.root_ = root;
  out.path_ = joinPath(path, "");
  out.access_ = access;
  return RegResult::Success;
}

RegResult Registry::createKey(RootKey root, std::string_view path, uint32_t access, RegKey& out, bool* created) {
  std::lock_guard lock(mutex_);
  Scope& s = scope(root);
  if (!writableKeyPath(path)) return RegResult::InvalidParameter;
  refresh(s);
  bool exists = s.tree.find(path) != nullptr;
  if (!exists) {
    if (s.readOnly) return RegResult::AccessDenied;
    // changed comes from the tree the change runs on, which may be a reread file where another
    // process already made the key.
    RegResult r = modify(root, [p = std::string(path)](RegTree& tree, bool& changed) {
      changed = !tree.find(p);
      tree.create(p);
      return RegResult::Success;
    });
    if (r != RegResult::Success) return r;
  } else if (s.readOnly && wantsWrite(access)) {
    return RegResult::AccessDenied;
  }
  if (created) *created = !exists;
  out.registry_ = this;
  out.root_ = root;
  out.path_ = joinPath(path, "");
  out.access_ = access;
  return RegResult::Success;
}

// The key is deleted only when it has neither subkeys nor values, and no result is returned.
void Registry::deleteKeyIfEmpty(RootKey root, std::string_view path) {
  RegKey key;
  if (openKey(root, path, KEY_READ, key) != RegResult::Success) return;
  uint32_t subKeys = 0, values = 0;
  if (key.queryInfo(&subKeys, &values) == RegResult::Success && subKeys == 0 && values == 0) deleteKey(root, path);
}

RegResult Registry::deleteKey(RootKey root, std::string_view path) {
  std::lock_guard lock(mutex_);
  // An empty path names the root, which cannot be deleted.
  if (splitKeyPath(path).empty()) return RegResult::AccessDenied;
  Scope& s = scope(root);
  if (s.readOnly) return RegResult::AccessDenied;
  return modify(root, [p = std::string(path)](RegTree& tree, bool& changed) {
    changed = tree.remove(p);
    return changed ? RegResult::Success : RegResult::FileNotFound;
  });
}

RegResult RegKey::openKey(std::string_view subKey, uint32_t access, RegKey& out) const {
  if (!registry_) return RegResult::InvalidHandle;
  return registry_->openKey(root_, joinPath(path_, subKey), access, out);
}

RegResult RegKey::createKey(std::string_view subKey, uint32_t access, RegKey& out, bool* created) const {
  if (!registry_) return RegResult::InvalidHandle;
  // Creating or deleting through a handle needs write access on that handle, besides the checks
  // made for the target key.
  if (!wantsWrite(access_)) return RegResult::AccessDenied;
  return registry_->createKey(root_, joinPath(path_, subKey), access, out, created);
}

RegResult RegKey::deleteKey(std::string_view subKey) const {
  if (!registry_) return RegResult::InvalidHandle;
  if (!wantsWrite(access_)) return RegResult::AccessDenied;
  if (splitKeyPath(subKey).empty()) return RegResult::InvalidParameter;
  return registry_->deleteKey(root_, joinPath(path_, subKey));
}

// Holds mutex_ for both the lookup and the read. A key removed since the handle was opened gives
// KeyDeleted.
template <class Read>
RegResult RegKey::readNode(Read&& read) const {
  if (!registry_) return RegResult::InvalidHandle;
  std::lock_guard lock(registry_->mutex_);
  auto& s = registry_->scope(root_);
  registry_->refresh(s);
  const RegNode* node = s.tree.find(path_);
  if (!node) return RegResult::KeyDeleted;
  return read(*node);
}

RegResult RegKey::queryValue(std::string_view name, RegValue& out) const {
  return readNode([&](const RegNode& node) {
    const RegValue* v = node.findValue(name);
    if (!v) return RegResult::FileNotFound;
    out = *v;
    return RegResult::Success;
  });
}

RegResult RegKey::setValue(std::string_view name, const RegValue& value) const {
  if (!registry_) return RegResult::InvalidHandle;
  if (!(access_ & KEY_SET_VALUE)) return RegResult::AccessDenied;
  if (!writableValueName(name)) return RegResult::InvalidParameter;
  std::lock_guard lock(registry_->mutex_);
  return registry_->modify(root_, [p = path_, n = std::string(name), value](RegTree& tree, bool& changed) {
    RegNode* node = tree.find(p);
    if (!node) return RegResult::KeyDeleted;
    const RegValue* old = node->findValue(n);
    // Setting an equal value counts as no change, so the file is not rewritten for it.
    changed = !old || !(*old == value);
    if (changed) node->setValue(n, value);
    return RegResult::Success;
  });
}

RegResult RegKey::deleteValue(std::string_view name) const {
  if (!registry_) return RegResult::InvalidHandle;
  if (!(access_ & KEY_SET_VALUE)) return RegResult::AccessDenied;
  std::lock_guard lock(registry_->mutex_);
  return registry_->modify(root_, [p = path_, n = std::string(name)](RegTree& tree, bool& changed) {
    RegNode* node = tree.find(p);
    if (!node) return RegResult::KeyDeleted;
    changed = node->removeValue(n);
    return changed ? RegResult::Success : RegResult::FileNotFound;
  });
}

// Value indexes follow insertion order, while enumKey follows the order of the child map.
RegResult RegKey::enumValue(uint32_t index, std::string& name, RegValue* value) const {
  return readNode([&](const RegNode& node) {
    if (index >= node.values().size()) return RegResult::NoMoreItems;
    name = node.values()[index].first;
    if (value) *value = node.values()[index].second;
    return RegResult::Success;
  });
}

RegResult RegKey::enumKey(uint32_t index, std::string& name) const {
  return readNode([&](const RegNode& node) {
    auto children = node.children();
    if (index >= children.size()) return RegResult::NoMoreItems;
    name = children[index]->name();
    return RegResult::Success;
  });
}

RegResult RegKey::queryInfo(uint32_t* subKeys, uint32_t* values) const {
  return readNode([&](const RegNode& node) {
    if (subKeys) *subKeys = uint32_t(node.childCount());
    if (values) *values = uint32_t(node.values().size());
    return RegResult::Success;
  });
}

std::optional<uint32_t> RegKey::readDword(std::string_view name) const {
  RegValue v;
  if (queryValue(name, v) != RegResult::Success) return std::nullopt;
  return v.asDword();
}

// Only REG_SZ and REG_EXPAND_SZ read as strings, returned as the ANSI text stored in the tree.
std::optional<AnsiString> RegKey::readString(std::string_view name) const {
  RegValue v;
  if (queryValue(name, v) != RegResult::Success || (v.type != REG_SZ && v.type != REG_EXPAND_SZ))
    return std::nullopt;
  return AnsiString(std::move(v.data));
}

}  // namespace clavo
