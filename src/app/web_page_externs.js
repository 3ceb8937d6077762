// The names the program's JavaScript shares with the page (assets/web,
// window.stockroom and Module) and with its browser tests (window.FS), and
// the fields of the records stored in IndexedDB. stockroom.js is shrunk by
// the closure compiler, which renames every property it does not know from
// the browser: the names here keep theirs.
/** @externs */

// The page's hooks, called by the program (index.html).
var stockroom = {};
stockroom.ready = function () {};
stockroom.fail = function (text) {};
stockroom.cue = function (bits) {};
stockroom.safeInsets = function () {};

// The data folder (web_data_folder.js) and the program's start.
var SrModule = {};
SrModule.srOpenDataFolder = function (dir, start) {};
SrModule.srPersist = function () {};
SrModule.srSaved = function () {};
SrModule.srDataState;
SrModule._sr_start = function () {};

// Web Locks (one tab writes the data folder), newer than the compiler's
// own list of the browser's names.
Navigator.prototype.locks;
var SrLockOptions = {};
SrLockOptions.ifAvailable;

// A stored file, as IDBFS kept it.
var SrStoredFile = {};
SrStoredFile.timestamp;
SrStoredFile.mode;
SrStoredFile.contents;

// What the browser tests read and pass through window.FS
// (web_file_system.js): analyzePath(path).exists, readFile(path, {encoding}).
var SrFileSystem = {};
SrFileSystem.exists;
SrFileSystem.encoding;
