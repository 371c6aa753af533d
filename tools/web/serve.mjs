// A static server for the web site on 127.0.0.1, with the headers that make
// the page cross-origin isolated (so it runs the threaded build), or without
// them (--plain) as a plain static host would serve it.
// Usage: node serve.mjs SITE [--port N] [--plain]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".ogg": "audio/ogg", ".ttf": "font/ttf", ".otf": "font/otf", ".wav": "audio/wav",
};

export function serve(site, { port = 0, isolated = true } = {}) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    // Only files inside the site, whatever the request path says.
    let file = path.resolve(root, "." + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (rel.endsWith("/")) file = path.join(file, "index.html");
    fs.stat(file, (err, st) => {
      if (err || !st.isFile() || (req.method !== "GET" && req.method !== "HEAD")) {
        res.writeHead(err || !st.isFile() ? 404 : 405).end();
        return;
      }
      const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                        "Content-Length": st.size, "Cache-Control": "no-cache" };
      if (isolated) {
        headers["Cross-Origin-Opener-Policy"] = "same-origin";
        headers["Cross-Origin-Embedder-Policy"] = "require-corp";
        headers["Cross-Origin-Resource-Policy"] = "same-origin";
      }
      res.writeHead(200, headers);
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const site = args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--port");
  const portAt = args.indexOf("--port");
  if (!site || !fs.existsSync(path.join(site, "index.html"))) {
    console.error("serve: no site at " + site + " (run tools/build-web first)");
    process.exit(2);
  }
  const server = await serve(site, { port: portAt >= 0 ? Number(args[portAt + 1]) : 8080,
                                      isolated: !args.includes("--plain") });
  console.log(`Arrow Clash: http://127.0.0.1:${server.address().port}/  (Ctrl-C stops)`);
}
