// Packs the game client's CommonJS sources into the library files the sandbox serves ("2.png", "1.png",
// "mainloading.png"). A library is run by the movie runtime as new Function("lib", text)(lib); the
// packed text holds every module as a factory and runs the entry module's install(lib).
//
//   node pack.mjs OUTDIR            writes the three files
//   import { packLibrary } ...       the same text for tests
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

export const LIBRARIES = {
  "2.png": "core.js",
  "1.png": "choicefigure.js",
  "mainloading.png": "mainloading.js",
};

function collect(entry, seen = new Map()) {
  if (seen.has(entry)) return seen;
  const text = fs.readFileSync(path.join(here, entry), "utf8");
  seen.set(entry, text);
  for (const m of text.matchAll(/require\("(\.{1,2}\/[^"]+)"\)/g)) {
    collect(resolve(entry, m[1]), seen);
  }
  return seen;
}

function resolve(from, request) {
  const parts = path.posix.dirname(from).split("/").filter((p) => p && p !== ".");
  for (const p of request.split("/")) {
    if (p === "..") parts.pop();
    else if (p !== ".") parts.push(p);
  }
  const name = parts.join("/");
  return name.endsWith(".js") ? name : name + ".js";
}

export function packLibrary(entry) {
  const modules = collect(entry);
  let out = "// Packed by sandbox/client/pack.mjs; do not edit.\n";
  out += `const resolve = ${resolve.toString().replace("path.posix.dirname(from)", "from.split('/').slice(0, -1).join('/')")};\n`;
  out += "const factories = {};\nconst cache = {};\n";
  out += "function load(name) {\n  if (!cache[name]) {\n    const module = { exports: {} };\n    cache[name] = module;\n";
  out += "    factories[name](module, module.exports, (request) => load(resolve(name, request)));\n  }\n  return cache[name].exports;\n}\n";
  for (const [name, text] of modules) {
    out += `factories[${JSON.stringify(name)}] = function (module, exports, require) {\n${text}\n};\n`;
  }
  out += `load(${JSON.stringify(entry)}).install(lib);\n`;
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const outDir = process.argv[2];
  fs.mkdirSync(outDir, { recursive: true });
  for (const [file, entry] of Object.entries(LIBRARIES)) {
    fs.writeFileSync(path.join(outDir, file), packLibrary(entry));
  }
}
