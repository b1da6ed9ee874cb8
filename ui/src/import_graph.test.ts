// The page's modules stand in layers: the root component (app/) on top, the
// screens' folders under it, lib/, i18n/ and transport/ at the bottom. An
// import that runs back up, or a loop of imports (type imports included),
// ties modules together that should be read one at a time; this check reads
// the static imports of every source file and fails on either.

import fs from "node:fs";
import path from "node:path";
import { describe, expect, test } from "vitest";

const SRC = path.dirname(new URL(import.meta.url).pathname);
const IMPORT = /^\s*(?:import|export)\b[^;]*?\bfrom\s+"(\.{1,2}\/[^"]+)"/gm;

function source_files(folder: string): string[] {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return source_files(full);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [full] : [];
  });
}

function resolve(from: string, specifier: string): string | null {
  const base = path.resolve(path.dirname(from), specifier);
  for (const candidate of [base, base + ".ts", base + ".tsx", path.join(base, "index.ts"), path.join(base, "index.tsx")]) {
    if (fs.existsSync(candidate) && fs.statSync(candidate).isFile()) return candidate;
  }
  return null;
}

function import_graph(): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const file of source_files(SRC)) {
    const text = fs.readFileSync(file, "utf8");
    const targets = [...text.matchAll(IMPORT)].map((match) => resolve(file, match[1])).filter((t): t is string => t !== null);
    graph.set(path.relative(SRC, file), targets.map((target) => path.relative(SRC, target)));
  }
  return graph;
}

/** Every loop of imports, each as the files along it (depth-first search). */
function loops(graph: Map<string, string[]>): string[][] {
  const found: string[][] = [];
  const state = new Map<string, "open" | "done">();
  const trail: string[] = [];
  const visit = (file: string) => {
    state.set(file, "open");
    trail.push(file);
    for (const next of graph.get(file) ?? []) {
      if (state.get(next) === "open") found.push([...trail.slice(trail.indexOf(next)), next]);
      else if (!state.has(next)) visit(next);
    }
    trail.pop();
    state.set(file, "done");
  };
  for (const file of graph.keys()) if (!state.has(file)) visit(file);
  return found;
}

describe("the page's imports", () => {
  const graph = import_graph();

  test("the graph was read", () => {
    expect(graph.get(path.join("app", "AppShell.tsx"))).toContain(path.join("app", "shell_flows.ts"));
  });

  test("no module imports itself through others", () => {
    expect(loops(graph).map((loop) => loop.join(" -> "))).toEqual([]);
  });

  test("only the root component's own folder and the entry import from app/", () => {
    const upward = [...graph].flatMap(([file, targets]) =>
      file.startsWith("app" + path.sep) || file === "main.tsx"
        ? []
        : targets.filter((target) => target.startsWith("app" + path.sep)).map((target) => `${file} -> ${target}`),
    );
    expect(upward).toEqual([]);
  });
});
