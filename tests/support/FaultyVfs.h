#pragma once
// A SQLite VFS over the platform's own that plays the file faults a phone can have, so the store's
// handling of them is tested on any machine and as any user (root writes read-only files anyway).
// Register once with FaultyVfs::Register(); open a store with OpenOptions{FaultyVfs::kName}; set the
// fault with FaultyVfs::Set(...). Read-only faults apply to files opened after they are set.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

class FaultyVfs {
 public:
  static constexpr const char* kName = "tumblora-faulty";

  struct Faults {
    bool readOnlyDatabase = false;  // the database file opens read-only (permissions, another owner)
    bool readOnlyFolder = false;    // no file can be made and existing ones open read-only (read-only medium)
    bool diskFull = false;          // every write and growth fails with SQLITE_FULL, on open files too
  };

  static void Set(Faults f) { State().faults = f; }
  static void Clear() { State().faults = {}; }

  static void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs vfs;
    vfs = *base;
    vfs.zName = kName;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    vfs.pAppData = base;
    vfs.xOpen = &Open;
    vfs.xDelete = &Delete;
    sqlite3_vfs_register(&vfs, 0);
  }

 private:
  struct Shared {
    Faults faults;
  };
  static Shared& State() {
    static Shared s;
    return s;
  }

  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the platform's file, right behind this struct
  };
  static bool DiskFull() { return State().faults.diskFull; }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static sqlite3_vfs* Base(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const Faults& faults = State().faults;
    bool readOnly = faults.readOnlyFolder || (faults.readOnlyDatabase && (flags & SQLITE_OPEN_MAIN_DB));
    if (faults.readOnlyFolder && name) {
      struct stat st {};
      if (::stat(name, &st) != 0) return SQLITE_CANTOPEN;  // nothing may be created
    }
    if (readOnly && (flags & SQLITE_OPEN_READWRITE))
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = Base(vfs)->xOpen(Base(vfs), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (readOnly && outFlags) *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    static const sqlite3_io_methods methods = Methods(file->real->pMethods->iVersion);
    file->base.pMethods = &methods;
    return SQLITE_OK;
  }
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    if (State().faults.readOnlyFolder) return SQLITE_IOERR_DELETE;
    return Base(vfs)->xDelete(Base(vfs), name, syncDir);
  }

  static sqlite3_io_methods Methods(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); };
    m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
      if (DiskFull()) return SQLITE_FULL;
      return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
    m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
    m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
    m.xFileControl = [](sqlite3_file* f, int op, void* a) {
      // Growth by preallocation is a write as well.
      if (op == SQLITE_FCNTL_SIZE_HINT && DiskFull()) return SQLITE_FULL;
      return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    if (version >= 2) {
      m.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
      };
      m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
      m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
    }
    if (version >= 3) {
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, p);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
    }
    return m;
  }
};
