// The page's file store (linked into stockroom.js with --post-js): the
// program's files by path, in memory — the embedded /scenes and the player's
// /data folder, which the data folder script (assets/web/data_folder.js)
// keeps in IndexedDB. The program reaches it through FileStore
// (src/platform/file_store.cpp, srFiles); the data folder script, the
// browser tests and the console through window.FS, whose calls behave as
// emscripten's FS did for them (the program carries no file system of
// emscripten's: a third of its JavaScript).
//
// Files are bytes with the time of their last write; folders are names.
// Every file has the mode 0100666 and every folder 040777, as emscripten's
// gave them (the IndexedDB records keep the mode). A failing call throws an
// Error whose errno is emscripten's number for it.
var srFiles = (function () {
  const kFile = 0x81b6; // 0100666
  const kFolder = 0x41ff; // 040777
  const kNoEntry = 44;
  const kNotFolder = 54;
  const kIsFolder = 31;
  const kInvalid = 28;
  const kNotEmpty = 55;
  const files = new Map(); // path -> {data: Uint8Array, time: ms}
  const folders = new Map([["/", Date.now()]]); // path -> time made

  const fail = (errno, what, path) => {
    const error = new Error(what + ": " + path);
    error["errno"] = errno;
    throw error;
  };
  // Absolute, single slashes, no slash at the end.
  const norm = (path) => {
    let p = ("/" + String(path)).replace(/\/+/g, "/");
    if (p.length > 1 && p.endsWith("/")) p = p.slice(0, -1);
    return p;
  };
  const parentOf = (p) => {
    const slash = p.lastIndexOf("/");
    return slash <= 0 ? "/" : p.slice(0, slash);
  };
  const inFolder = (p) => {
    const parent = parentOf(p);
    if (!folders.has(parent)) fail(files.has(parent) ? kNotFolder : kNoEntry, "no folder for", p);
  };
  const fileAt = (p) => {
    const file = files.get(p);
    if (!file) fail(folders.has(p) ? kIsFolder : kNoEntry, folders.has(p) ? "a folder" : "no such file", p);
    return file;
  };
  const put = (path, data) => {
    const p = norm(path);
    if (folders.has(p)) fail(kIsFolder, "a folder", p);
    inFolder(p);
    files.set(p, { data: data, time: Date.now() });
  };

  const store = {
    analyzePath: (path) => ({ exists: files.has(norm(path)) || folders.has(norm(path)) }),
    mkdirTree: (path) => {
      const p = norm(path);
      let at = "";
      for (const part of p.split("/")) {
        if (!part) continue;
        at += "/" + part;
        // A file in the way is left there, as emscripten's mkdirTree did;
        // what is made under it then fails.
        if (!files.has(at) && !folders.has(at)) folders.set(at, Date.now());
      }
    },
    readdir: (path) => {
      const p = norm(path);
      if (!folders.has(p)) fail(files.has(p) ? kNotFolder : kNoEntry, "no such folder", p);
      const names = [".", ".."];
      const add = (child) => {
        if (child !== p && parentOf(child) === p) names.push(child.slice(p === "/" ? 1 : p.length + 1));
      };
      folders.forEach((time, child) => add(child));
      files.forEach((file, child) => add(child));
      return names;
    },
    readFile: (path, options) => {
      const data = fileAt(norm(path)).data;
      if (options && options.encoding === "utf8") return new TextDecoder().decode(data);
      return data.slice();
    },
    writeFile: (path, data) => {
      if (typeof data === "string") put(path, new TextEncoder().encode(data));
      else if (ArrayBuffer.isView(data)) put(path, new Uint8Array(data.buffer, data.byteOffset, data.byteLength).slice());
      else fail(kInvalid, "neither text nor bytes for", path);
    },
    rename: (from, to) => {
      const f = norm(from);
      const t = norm(to);
      const file = fileAt(f);
      if (f === t) return;
      if (folders.has(t)) fail(kIsFolder, "a folder", t);
      inFolder(t);
      files.delete(f);
      files.set(t, file);
    },
    unlink: (path) => {
      const p = norm(path);
      fileAt(p);
      files.delete(p);
    },
    rmdir: (path) => {
      const p = norm(path);
      if (!folders.has(p) || p === "/") fail(files.has(p) ? kNotFolder : kNoEntry, "no such folder", p);
      if (store.readdir(p).length > 2) fail(kNotEmpty, "not empty", p);
      folders.delete(p);
    },
    stat: (path) => {
      const p = norm(path);
      const file = files.get(p);
      if (file) return { mode: kFile, size: file.data.length, mtime: new Date(file.time) };
      if (!folders.has(p)) fail(kNoEntry, "no such file or folder", p);
      return { mode: kFolder, size: 4096, mtime: new Date(folders.get(p)) };
    },
    isDir: (mode) => (mode & 0xf000) === 0x4000,
    isFile: (mode) => (mode & 0xf000) === 0x8000,

    // The program's calls (FileStore): 0, or the errno of what failed.
    tryTo: (call) => {
      try {
        call();
        return 0;
      } catch (e) {
        return (e && e["errno"]) || kInvalid;
      }
    },
    // 1 for a file (its size at HEAPF64[size >> 3]), 2 for a folder, 0 for nothing.
    kindOf: (path, size) => {
      const p = norm(path);
      const file = files.get(p);
      if (file) {
        HEAPF64[size >> 3] = file.data.length;
        return 1;
      }
      return folders.has(p) ? 2 : 0;
    },
    copyOut: (path, to, size) =>
      store.tryTo(() => {
        const data = fileAt(norm(path)).data;
        if (data.length !== size) fail(kInvalid, "changed size", path);
        HEAPU8.set(data, to);
      }),
    copyIn: (path, from, size) => store.tryTo(() => put(path, HEAPU8.slice(from, from + size))),
    // The files of a folder without subfolders, then the folder.
    removeFlat: (path) => {
      const p = norm(path);
      if (!folders.has(p)) return;
      files.forEach((file, child) => {
        if (parentOf(child) === p) files.delete(child);
      });
      store.tryTo(() => store.rmdir(p));
    },
  };
  return store;
})();

// The calls the data folder script, the browser tests and the console make.
window["FS"] = {
  "analyzePath": srFiles.analyzePath,
  "mkdirTree": srFiles.mkdirTree,
  "readdir": srFiles.readdir,
  "readFile": srFiles.readFile,
  "rename": srFiles.rename,
  "unlink": srFiles.unlink,
  "writeFile": srFiles.writeFile,
  "stat": srFiles.stat,
  "isDir": srFiles.isDir,
  "isFile": srFiles.isFile,
};
