// Reading a long reply without holding the page's main thread. A regroup
// reply with every photo of a large library is tens of megabytes of JSON;
// one JSON.parse of it stops the page for half a second or more. Here the
// text is cut at the boundaries of its arrays' and objects' members, runs of
// members of about `slice` characters go to JSON.parse together, and the
// parse gives the page its turn whenever it has worked for a few
// milliseconds. The value is the one JSON.parse gives: the same members in
// the same order, the same numbers and texts.
//
// Only the cuts are found here; every piece is read, and checked, by
// JSON.parse. A text that is not JSON fails with a SyntaxError as there.

/** Characters given to one JSON.parse at most, unless one member alone is longer. */
export const SLICE = 1 << 17;
/** The longest stretch, in milliseconds, the parse works before letting the page run. */
export const WORK_MS = 8;

export type Pause = () => Promise<void>;

/** A turn of the page's event loop without the clamping of nested timers. */
export function next_turn(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

function fail(at: number): never {
  throw new SyntaxError(`unexpected end or character in JSON at position ${at}`);
}

function is_space(code: number): boolean {
  return code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
}

class SlicedParser {
  private worked_since: number;

  constructor(
    private readonly text: string,
    private readonly slice: number,
    private readonly pause: Pause,
  ) {
    this.worked_since = performance.now();
  }

  private skip_space(at: number): number {
    while (at < this.text.length && is_space(this.text.charCodeAt(at))) at += 1;
    return at;
  }

  // The end (exclusive) of the string that opens at `at`.
  private string_end(at: number): number {
    let from = at + 1;
    for (;;) {
      const quote = this.text.indexOf('"', from);
      if (quote < 0) fail(at);
      let backslash = quote - 1;
      while (this.text.charCodeAt(backslash) === 0x5c) backslash -= 1;
      if ((quote - 1 - backslash) % 2 === 0) return quote + 1;
      from = quote + 1;
    }
  }

  // The end of the value that starts at `at`; for an array or an object
  // longer than `limit` characters, -1 (it is read member by member instead).
  private value_end(at: number, limit: number): number {
    const first = this.text[at];
    if (first === '"') return this.string_end(at);
    if (first !== "[" && first !== "{") {
      let end = at;
      while (end < this.text.length && !",]} \n\r\t".includes(this.text[end])) end += 1;
      if (end === at) fail(at);
      return end;
    }
    const text = this.text;
    const stop = Math.min(text.length, at + limit + 1);
    let depth = 0;
    for (let i = at; i < stop; i += 1) {
      const code = text.charCodeAt(i);
      if (code === 0x22) i = this.string_end(i) - 1;
      else if (code === 0x5b || code === 0x7b) depth += 1;
      else if ((code === 0x5d || code === 0x7d) && --depth === 0) return i + 1;
    }
    if (stop === text.length) fail(at);
    return -1;
  }

  private async breathe(): Promise<void> {
    if (performance.now() - this.worked_since < WORK_MS) return;
    await this.pause();
    this.worked_since = performance.now();
  }

  // Walking every member of a long array to find where it ends costs the
  // page more than the parse itself. Members that are objects mostly meet
  // at "},{": the text up to such a mark past a slice's length is tried as
  // a run of whole members. JSON.parse takes it only when the mark lies
  // between two members of this array (a cut inside a text, or inside a
  // nested value, leaves something open); then the members join `items`
  // and the end of the run is returned. After two misses, -1: the members
  // are walked after all.
  private guessed_run(at: number, items: unknown[]): number {
    let from = at + this.slice;
    for (let tries = 0; tries < 2; tries += 1) {
      const mark = this.text.indexOf("},{", from);
      if (mark < 0) return -1;
      let read: unknown[];
      try {
        read = JSON.parse("[" + this.text.slice(at, mark + 1) + "]") as unknown[];
      } catch {
        from = mark + 3;
        continue;
      }
      for (const value of read) items.push(value);
      return mark + 1;
    }
    return -1;
  }

  async value(at: number): Promise<[unknown, number]> {
    const end = this.value_end(at, this.slice);
    if (end >= 0) return [JSON.parse(this.text.slice(at, end)), end];
    return this.container(at);
  }

  // An array or object read member by member: runs of short members are
  // read together, a long member on its own.
  private async container(start: number): Promise<[unknown, number]> {
    const text = this.text;
    const is_array = text[start] === "[";
    const close = is_array ? "]" : "}";
    const items: unknown[] = [];
    const members: object = {};
    const take = (value: unknown, key?: string) => {
      if (is_array) items.push(value);
      // Defined, not assigned: a member named "__proto__" stays a member, as with JSON.parse.
      else Object.defineProperty(members, key!, { value, writable: true, enumerable: true, configurable: true });
    };
    let run_start = -1;
    let run_end = -1;
    const flush = async () => {
      if (run_start < 0) return;
      const read = JSON.parse((is_array ? "[" : "{") + text.slice(run_start, run_end) + close) as object;
      if (is_array) for (const value of read as unknown[]) items.push(value);
      else for (const key of Object.keys(read)) take((read as Record<string, unknown>)[key], key);
      run_start = -1;
      await this.breathe();
    };

    let at = this.skip_space(start + 1);
    if (text[at] === close) return [is_array ? items : members, at + 1];
    for (;;) {
      if (is_array && run_start < 0) {
        const end = this.guessed_run(at, items);
        if (end >= 0) {
          at = end;
          await this.breathe();
          if (text[at] !== ",") fail(at);
          at = this.skip_space(at + 1);
          continue;
        }
      }
      const member_start = at;
      let key_end = at;
      if (!is_array) {
        if (text[at] !== '"') fail(at);
        key_end = this.string_end(at);
        at = this.skip_space(key_end);
        if (text[at] !== ":") fail(at);
        at = this.skip_space(at + 1);
      }
      const end = this.value_end(at, this.slice);
      if (end < 0) {
        await flush();
        const key = is_array ? undefined : (JSON.parse(text.slice(member_start, key_end)) as string);
        const [value, value_end] = await this.container(at);
        take(value, key);
        at = value_end;
      } else {
        if (run_start < 0) run_start = member_start;
        run_end = end;
        at = end;
        if (run_end - run_start >= this.slice) await flush();
      }
      at = this.skip_space(at);
      if (text[at] === ",") {
        at = this.skip_space(at + 1);
        continue;
      }
      if (text[at] !== close) fail(at);
      await flush();
      return [is_array ? items : members, at + 1];
    }
  }

  async whole(): Promise<unknown> {
    const start = this.skip_space(0);
    if (start >= this.text.length) fail(start);
    const [value, end] = await this.value(start);
    if (this.skip_space(end) !== this.text.length) fail(end);
    return value;
  }
}

/** JSON.parse of `text`, read in slices with the page's turns between them. */
export function parse_in_slices(text: string, slice = SLICE, pause: Pause = next_turn): Promise<unknown> {
  return new SlicedParser(text, slice, pause).whole();
}
