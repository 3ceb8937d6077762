// The program's file system on the page as window.FS (linked into
// stockroom.js with --post-js), for the data folder script
// (assets/web/data_folder.js), the browser tests and the console: the
// calls they make on the /data folder and the embedded /scenes. Only these:
// handing the page the whole of emscripten's FS would keep every part of it
// in stockroom.js (1.4 KB gzip).
window["FS"] = {
  "analyzePath": (path) => FS.analyzePath(path),
  "mkdirTree": (path) => FS.mkdirTree(path),
  "readdir": (path) => FS.readdir(path),
  "readFile": (path, options) => FS.readFile(path, options),
  "rename": (from, to) => FS.rename(from, to),
  "writeFile": (path, data) => FS.writeFile(path, data),
  "stat": (path) => FS.stat(path),
  "isDir": (mode) => FS.isDir(mode),
  "isFile": (mode) => FS.isFile(mode),
};
