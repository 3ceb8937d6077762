// The names the program's JavaScript shares with the page (assets/web,
// window.stockroom and Module) and with its browser tests (window.FS).
// stockroom.js is shrunk by the closure compiler, which renames every
// property it does not know from the browser: the names here keep theirs.
/** @externs */

// The page's hooks, called by the program (index.html).
var stockroom = {};
stockroom.ready = function () {};
stockroom.fail = function (text) {};
stockroom.cue = function (bits) {};
stockroom.safeInsets = function () {};
stockroom.startIn = function (scene) {};
stockroom.shopFailed = function (shop) {};
stockroom.switchShop = function (shop) {};

// The data folder (assets/web/data_folder.js) and the program's start.
var SrModule = {};
SrModule.srOpenDataFolder = function (dir, start) {};
SrModule.srPersist = function () {};
SrModule.srSaved = function () {};
SrModule.srWhenSaved = function () {};
SrModule.srDataState;
SrModule._sr_start = function () {};

// What the browser tests and the data folder script (assets/web/data_folder.js)
// read and pass through window.FS (web_file_system.js): analyzePath(path).exists,
// readFile(path, {encoding}), stat(path).mode and .mtime.
var SrFileSystem = {};
SrFileSystem.exists;
SrFileSystem.encoding;
SrFileSystem.mode;
SrFileSystem.mtime;
