// Vite plugin: cuts the Japanese and Chinese faces of the interface out of
// Debian's Noto Sans CJK collections at build time, holding every character
// the Japanese and Chinese string tables (and the language menu, and the
// dates and units that Intl writes in those languages) can show. The style
// sheet finds the results under "@cjk-fonts/".
//
// The subsets are cached under node_modules/.cache and cut again only when
// the character sets change. A missing collection or a table character the
// face lacks fails the build: an interface with boxes instead of text must
// not ship.
//
// The build also ships the licences of every embedded face (all under the
// SIL Open Font License) as licenses/*.txt beside the assets.

import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";

const NOTO_DIR = "/usr/share/fonts/opentype/noto";

// Faces of NotoSansCJK-{Regular,Bold}.ttc: 0 is the Japanese one, 2 the Simplified Chinese one.
const FACES = [
  { family: "noto-sans-jp", table: "ja", number: 0 },
  { family: "noto-sans-sc", table: "zh", number: 2 },
] as const;

const WEIGHTS = [
  { weight: 400, file: "NotoSansCJK-Regular.ttc" },
  { weight: 700, file: "NotoSansCJK-Bold.ttc" },
] as const;

// The visible ASCII range: Latin comes from the Latin face first, but a
// character in a subset costs little and keeps mixed runs even.
const ASCII = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join("");

/** Texts Intl writes for a language: full and medium dates of a whole week and year, and the byte units. */
function intl_samples(locale: string): string {
  const parts: string[] = [];
  const full = new Intl.DateTimeFormat(locale, { dateStyle: "full" });
  const medium = new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" });
  for (let month = 0; month < 12; month++) {
    for (let day = 1; day <= 7; day++) {
      const date = new Date(2024, month, day, 12);
      parts.push(full.format(date), medium.format(date));
    }
  }
  for (const unit of ["byte", "kilobyte", "megabyte", "gigabyte"]) {
    parts.push(new Intl.NumberFormat(locale, { style: "unit", unit }).format(1234.5));
  }
  parts.push(new Intl.NumberFormat(locale, { style: "percent" }).format(1.25));
  return parts.join("");
}

function character_set(ui_root: string, table: string): string {
  const sources = [`src/i18n/locales/${table}.ts`, "src/i18n/languages.ts"].map((file) =>
    fs.readFileSync(path.join(ui_root, file), "utf-8"),
  );
  const all = new Set(ASCII + sources.join("") + intl_samples(table));
  return [...all].filter((c) => c.trim() !== "").sort().join("");
}

function python(): string {
  return process.env.VALLIX_PYTHON ?? "/usr/bin/python3";
}

function cut_subsets(ui_root: string, out_dir: string): void {
  fs.mkdirSync(out_dir, { recursive: true });
  const script = path.join(ui_root, "tools", "subset_font.py");
  for (const face of FACES) {
    const characters = character_set(ui_root, face.table);
    const stamp = createHash("sha256").update(characters).update(fs.readFileSync(script)).digest("hex");
    for (const { weight, file } of WEIGHTS) {
      const output = path.join(out_dir, `${face.family}-${weight}.woff2`);
      const stamp_file = output + ".stamp";
      if (fs.existsSync(output) && fs.existsSync(stamp_file) && fs.readFileSync(stamp_file, "utf-8") === stamp) continue;
      const collection = path.join(NOTO_DIR, file);
      if (!fs.existsSync(collection)) {
        throw new Error(`${collection} is missing: install fonts-noto-cjk (scripts/install-deps.sh does)`);
      }
      const characters_file = output + ".txt";
      fs.writeFileSync(characters_file, characters);
      const partial = output + ".part";
      try {
        execFileSync(python(), [script, collection, String(face.number), characters_file, partial, notice_file(out_dir)], {
          stdio: ["ignore", "inherit", "inherit"],
        });
      } catch (error) {
        fs.rmSync(partial, { force: true });
        throw new Error(`could not cut ${face.family}-${weight}: ${(error as Error).message}`);
      }
      fs.renameSync(partial, output);
      fs.writeFileSync(stamp_file, stamp);
    }
  }
}

function notice_file(out_dir: string): string {
  return path.join(out_dir, "noto-sans-cjk.notice");
}

/** The OFL text as Debian's copyright file of fonts-noto-cjk carries it (an indented stanza, "." for blank lines). */
function debian_ofl_text(): string {
  const copyright = fs.readFileSync("/usr/share/doc/fonts-noto-cjk/copyright", "utf-8").split("\n");
  // The stand-alone licence paragraph, not the "License:" field of a "Files:" paragraph.
  const start = copyright.findIndex((line, i) => line.trim() === "License: SIL-1.1" && i > 0 && copyright[i - 1] === "");
  const stanza: string[] = [];
  for (const line of copyright.slice(start + 1)) {
    if (!line.startsWith(" ")) break;
    stanza.push(line === " ." ? "" : line.slice(1));
  }
  if (start < 0 || stanza.length === 0) throw new Error("no SIL-1.1 licence text in fonts-noto-cjk's copyright file");
  return stanza.join("\n") + "\n";
}

function licences(ui_root: string, out_dir: string): Record<string, string> {
  const fontsource = (name: string) =>
    fs.readFileSync(path.join(ui_root, "node_modules", "@fontsource-variable", name, "LICENSE"), "utf-8");
  return {
    "schibsted-grotesk-OFL.txt": fontsource("schibsted-grotesk"),
    "spline-sans-mono-OFL.txt": fontsource("spline-sans-mono"),
    "noto-sans-cjk-OFL.txt":
      "Noto Sans JP and Noto Sans SC, subsets of Noto Sans CJK as packaged by Debian (fonts-noto-cjk).\n\n" +
      fs.readFileSync(notice_file(out_dir), "utf-8") +
      "\n" +
      debian_ofl_text(),
  };
}

export function cjk_font_subsets(): Plugin {
  let ui_root = "";
  let out_dir = "";
  return {
    name: "vallix-cjk-font-subsets",
    // Unit tests import no style sheet; they need no fonts.
    apply: (_config, env) => env.command === "build" || !process.env.VITEST,
    config(user) {
      ui_root = path.resolve(user.root ?? process.cwd());
      out_dir = path.join(ui_root, "node_modules", ".cache", "vallix-cjk-fonts");
      return { resolve: { alias: { "@cjk-fonts": out_dir } } };
    },
    buildStart() {
      cut_subsets(ui_root, out_dir);
    },
    generateBundle() {
      for (const [name, text] of Object.entries(licences(ui_root, out_dir))) {
        this.emitFile({ type: "asset", fileName: "licenses/" + name, source: text });
      }
    },
  };
}
