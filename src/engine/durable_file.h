#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <sys/types.h>

#include <functional>

// The system calls through which the data files are read and saved. The
// program uses the real ones; a test puts its own in place to fail any single
// step (a full disk at the third write, a rename refused) that a real disk
// would fail only by chance. Each call behaves like its POSIX namesake:
// -1 (or a short count) with errno set on failure.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const QByteArray& path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t write(int fd, const void* buffer, size_t size);
  virtual int fsync(int fd);
  virtual int fdatasync(int fd);
  virtual int close(int fd);
  virtual ssize_t pread(int fd, void* buffer, size_t size, off_t offset);
  virtual ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset);
  virtual int ftruncate(int fd, off_t length);
  virtual int rename(const QByteArray& from, const QByteArray& to);
  virtual int unlink(const QByteArray& path);
};

// The real system calls.
FileCalls& SystemFileCalls();

// Why a read or a save failed: the system's error number, the step that
// failed (for the log) and the system's own text as a detail.
struct FileFailure {
  int code = 0;
  QString step;
  QString systemText;
};

// What stands at a data file's place in the program folder.
enum class DataFilePlace {
  Missing,      // nothing: the file may be created
  RegularFile,  // a regular file, not a link: it may be read and replaced
  Other,        // a symbolic link, folder, device or pipe: never read or written
};

// Looks at path itself without following a link. Only a regular file (or
// nothing) may serve as a data file or the drawing log: writing through a
// link or into a device could change something outside the program folder.
DataFilePlace DataFilePlaceOf(const QString& path);

// Replaces the file at path with bytes so that a crash or power cut at any
// moment leaves either the old or the new contents: a temporary file of our
// own name in the same folder is written, flushed to disk and closed, each
// step checked, renamed over the old one, and the folder is flushed. On any
// failure the old file stays byte for byte, the temporary file is removed and
// failure says why. Refuses (EISDIR / ELOOP-like failure, nothing written)
// when path holds something other than a regular file. Leftover temporary
// files of earlier, killed saves of the same file are removed first.
bool WriteFileDurably(const QString& path, const QByteArray& bytes, FileFailure* failure = nullptr,
                      FileCalls& calls = SystemFileCalls());

// What a source of a streamed save says after filling a chunk.
enum class ChunkStep {
  More,    // chunk holds the next piece; ask again
  Done,    // chunk holds the last piece (it may be empty)
  Failed,  // the contents cannot be made: the save is abandoned
};

// Puts the next piece of a file's contents into chunk. The chunk arrives
// empty but keeps the capacity of the pieces before it, so a source that
// fills it to about the same size every time allocates once.
using ChunkSource = std::function<ChunkStep(QByteArray& chunk)>;

// WriteFileDurably with the contents made a piece at a time: each piece is
// written to the temporary file as soon as it is made, so a file of any size
// passes through one reused buffer. The same steps, checks and refusals; a
// source that fails part-way abandons the save like a failed write (the old
// file stays, the temporary file goes), with failure's step "produce" and
// code 0.
bool WriteFileDurablyFrom(const QString& path, const ChunkSource& source,
                          FileFailure* failure = nullptr, FileCalls& calls = SystemFileCalls());

// The same replacement for a file too large to hold in memory: begin creates
// the temporary file, writeAt puts bytes anywhere in it (a bitmap is written
// bottom row first), finish flushes, renames and flushes the folder. Until
// finish has renamed it, the old file is untouched; a writer destroyed or
// abandoned before that removes its temporary file. Every step says why it
// failed and then abandons the write.
class DurableFileWriter {
 public:
  explicit DurableFileWriter(QString path, FileCalls& calls = SystemFileCalls());
  ~DurableFileWriter();
  DurableFileWriter(const DurableFileWriter&) = delete;
  DurableFileWriter& operator=(const DurableFileWriter&) = delete;

  bool begin(FileFailure* failure = nullptr);
  bool writeAt(qint64 offset, const char* data, qsizetype size, FileFailure* failure = nullptr);
  bool finish(FileFailure* failure = nullptr);
  void abandon();

 private:
  bool fail(const char* step, int code, FileFailure* failure);

  QString path_;
  FileCalls& calls_;
  QByteArray tempPath_;
  int fd_ = -1;
  qint64 position_ = 0;  // where the next plain write lands
};

// Reads the whole regular file at path. Fails without following a link and
// without opening a device or a folder. With maxBytes of 0 or more, a file
// larger than that fails as EFBIG (step "size") without being read further.
bool ReadRegularFile(const QString& path, QByteArray& bytes, FileFailure* failure = nullptr,
                     FileCalls& calls = SystemFileCalls(), qint64 maxBytes = -1);
// The most a small settings file of ours ("pomumonitor.ini",
// "pomushared.ini": a few named values) can hold; the bound its reader
// gives ReadRegularFile, so that a file of gigabytes in its place is refused
// at once instead of read.
inline constexpr qint64 kSmallSettingsFileMaxBytes = qint64{64} * 1024;

// True when a new file can be created in folder right now: creates and
// removes one of our temporary files there. failure says why not.
bool FolderIsWritable(const QString& folder, FileFailure* failure = nullptr,
                      FileCalls& calls = SystemFileCalls());

// The temporary name a save of path uses: "." + the file's name +
// ".pomu-save-" + six letters or digits, in the same folder. No operator
// names a file so; only such names are ever cleaned up.
QString TemporarySaveName(const QString& fileName, const QString& suffix);

// Removes what a save of path that was killed between writing and renaming
// leaves behind: regular files named as TemporarySaveName gives for path.
// Nothing else is touched. Returns how many files were removed.
int RemoveLeftoverSaveFiles(const QString& path);

// Flushes a folder's entries (a rename or a new file) to disk. No-op where the
// platform has no such call.
bool SyncFolder(const QString& folderPath, FileCalls& calls = SystemFileCalls());

// How a data file is opened through OpenDataFile.
enum class DataAccess {
  Read,          // an existing file, read only
  ReadWrite,     // an existing file
  OpenOrCreate,  // read and write, created when missing
};

// The one gate every reader and writer of a data file, the drawing log, its
// chain and the journal goes through: never through a link (O_NOFOLLOW),
// never waiting on a pipe put in the file's place (O_NONBLOCK), and only a
// regular file: anything else is closed again and refused with EISDIR
// (folder) or ENODEV (pipe, device). created tells whether OpenOrCreate made
// a new file, whose folder entry then still has to be flushed; size, its
// length as the gate found it. The file descriptor, or -1 with failure's step
// "open".
int OpenDataFile(const QString& path, DataAccess access, FileFailure* failure = nullptr,
                 FileCalls& calls = SystemFileCalls(), bool* created = nullptr,
                 qint64* size = nullptr);

// An open data file, closed when it goes out of scope.
class DataFile {
 public:
  DataFile() = default;
  explicit DataFile(FileCalls& calls) : calls_(&calls) {}
  ~DataFile() { close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool open(const QString& path, DataAccess access, FileFailure* failure = nullptr);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool created() const { return created_; }
  int fd() const { return fd_; }
  // The length now, -1 when it cannot be told.
  qint64 size() const;
  // The length the gate found at open: no further system call.
  qint64 sizeAtOpen() const { return sizeAtOpen_; }
  // False once the file has lost its name (removed, or another file renamed
  // over it): a file kept open is then no longer the one at its path.
  bool stillNamed() const;
  // size bytes from offset (fewer at the end of the file); false on a failed read.
  bool readAt(qint64 offset, qint64 size, QByteArray& bytes, FileFailure* failure = nullptr);
  // Every byte at offset; false with the cause on failure.
  bool writeAt(qint64 offset, QByteArrayView bytes, FileFailure* failure = nullptr);
  bool truncate(qint64 length, FileFailure* failure = nullptr);
  // fdatasync: the data and the length, not the times.
  bool flush(FileFailure* failure = nullptr);

 private:
  FileCalls* calls_ = &SystemFileCalls();
  int fd_ = -1;
  bool created_ = false;
  qint64 sizeAtOpen_ = 0;
};

// Replaces path with bytes by our own temporary file and a rename, like
// WriteFileDurably, but flushes nothing: for a file whose contents a flushed
// journal can write again after a power cut. Readers see the old or the new
// file, never a torn one. placeChecked: the caller has just read the file
// through the gate (OpenDataFile), so its place is not looked at again.
bool ReplaceFileUnflushed(const QString& path, const QByteArray& bytes,
                          FileFailure* failure = nullptr, FileCalls& calls = SystemFileCalls(),
                          bool placeChecked = false);

// Flushes a file written by ReplaceFileUnflushed and its folder entry.
bool FlushFileAndFolder(const QString& path, FileFailure* failure = nullptr,
                        FileCalls& calls = SystemFileCalls());

// Keeps bytes beside path under a dated name, "<name>.damaged-<yyyyMMdd-HHmmss>"
// (with "-2", "-3" ... when taken), written durably. The copy's name, or
// empty when it could not be written.
QString KeepDatedCopy(const QString& path, const QByteArray& bytes, const QDateTime& when,
                      FileCalls& calls = SystemFileCalls());
// The same name for the file itself, renamed aside (never copied: a file
// may be of any size); mark in place of "damaged" for a file that is kept
// for another reason ("replaced").
QString MoveAsideDated(const QString& path, const QDateTime& when,
                       FileCalls& calls = SystemFileCalls(),
                       const QString& mark = QStringLiteral("damaged"));

// Removes every leftover temporary file of a killed save in folder (names as
// TemporarySaveName gives, regular files only). Run once at start-up and
// after a failed save instead of on every save.
int RemoveLeftoverSaveFilesIn(const QString& folder);

// Flushes what was written to an open file down to the disk (Qt's flush()
// only empties its own buffer into the system's cache).
bool SyncFile(QFileDevice& file);

// Finds an entry in folder by name regardless of letter case, whatever it is
// (file, link, even a dangling one, folder); empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
