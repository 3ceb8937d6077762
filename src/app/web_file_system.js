// The program's file system on the page as window.FS (linked into
// stockroom.js with --post-js), for the browser tests and the console: the
// /data folder and the embedded /scenes.
window["FS"] = FS;
