// Serves a folder (the web build) on 127.0.0.1 and prints its address: node serve.js FOLDER [PORT].
"use strict";
const http = require("http"), fs = require("fs"), path = require("path");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".gz": "application/gzip", ".png": "image/png" };

// The server, listening; port 0 takes a free one. Only files inside the folder are served.
function serve(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile() || !file.startsWith(root + path.sep)) {
        response.writeHead(404, { "Content-Type": "text/plain" });
        return response.end("not found\n");
      }
      response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                                "Content-Length": stat.size, "Cache-Control": "no-cache" });
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("usage: node serve.js FOLDER [PORT]   (FOLDER holds the web build: make web)");
    process.exit(2);
  }
  serve(folder, Number(port || 8017)).then(
    (server) => console.log("Kobla is served at http://127.0.0.1:" + server.address().port + "/ (Ctrl+C stops)"),
    (error) => { console.error("serve.js: " + error.message); process.exit(1); });
}
