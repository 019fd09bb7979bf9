#pragma once
// The one way the programs read a file: keyboard files, the registry files,
// the designer's files, sounds and pictures. The name is looked up first and
// only a regular file is opened (links are followed, as many as the system
// allows), without blocking, so a FIFO, a device, a folder or a chain of
// links that never ends is a clear error naming the file instead of a read
// that waits for ever or never ends. A file larger than its kind may hold is
// refused before a byte is read, and no read goes past that size even when
// the file grows meanwhile.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace clavo {

// Kind of file, the most bytes it may hold, and what messages call it.
#define CLAVO_FILE_KINDS(X)                         \
  X(Keyboard, 64u << 20, "keyboard file")           \
  X(Registry, 64u << 20, "registry file")           \
  X(Designer, 64u << 20, "designer file")           \
  X(Sound, 16u << 20, "sound file")                 \
  X(Picture, 16u << 20, "picture file")             \
  X(Other, 64u << 20, "file")

enum class FileKind {
#define CLAVO_FILE_KIND_ENUM(name, limit, noun) name,
  CLAVO_FILE_KINDS(CLAVO_FILE_KIND_ENUM)
#undef CLAVO_FILE_KIND_ENUM
};

std::uint64_t maxFileSize(FileKind kind);
// Why a file of that kind is refused for its size ("File too large: ...").
std::string fileTooLarge(FileKind kind);

// The whole file. Every failure is an EStreamError whose text is "Cannot
// open file "<name>". <reason>", a file that does not exist included.
std::string readFile(const std::string& path, FileKind kind = FileKind::Other);

// The text of readFile's error for a name that names nothing.
std::string noSuchFileText(const std::string& path);

// The same, but nothing when no file of that name exists (a link to
// nothing included); every other failure raises as above. `identity`, when
// given, receives the status of the file read (from the descriptor read, so
// it matches the bytes).
std::optional<std::string> readFileIfExists(const std::string& path, FileKind kind,
                                            struct stat* identity = nullptr);

// Why what `st` describes cannot be read or written as a file ("Is a
// directory", "Not a regular file: it is a FIFO"); nothing for a regular
// file.
std::optional<std::string> notARegularFile(const struct stat& st);

// Whether something is found under that name: a file of any type, or a
// name the system cannot look up for another reason than its absence (a
// chain of links that never ends, a folder without access), which a read
// then reports. A link to nothing is not.
bool nameExists(const std::string& path);

}  // namespace clavo
