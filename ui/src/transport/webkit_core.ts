// The core as the desktop shell offers it. Calls go to the reply-capable
// message handler "vallix"; every call gets one reply, the JSON text of the
// array [true, value] or [false, error]. The text is parsed here, not by the
// web view, so that an object's members keep the order in which the core
// wrote them. A text of more than a mebibyte does not come in one message
// (the string alone stops the page for a third of a second at 25 MB): the
// shell answers {long: id, pieces: n}, the page asks for the n pieces with
// {reply: id, part: i}, each answered on its own, and joins them, and parses the
// whole in slices (sliced_parse.ts), so that a regroup reply with every
// photo of a large library never stops the page for long. Events arrive through the one page function the shell calls,
// window.__vallixEvent(name, payloadJson).
//
// A command's arguments go as JSON text, {cmd, json}: the shell then reads
// them without walking a script object on its main thread. A text longer
// than a piece goes in pieces, {piece, call} each and then {cmd, json, call}
// with the last one, every piece awaited, so that the shell takes other calls
// between them (a list of a hundred thousand paths makes several pieces).
// Arguments that cannot be written as JSON (nested too deep for the page's
// own stack) fail the call here. The shell's own operations ("shell:...")
// take their few plain values as {cmd, args}.

import type { Core, EventHandler } from "./core";
import { parse_in_slices } from "./sliced_parse";

interface ShellMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { vallix?: ShellMessageHandler } };
    __vallixEvent?: (name: string, payloadJson: string) => void;
  }
}

const handlers = new Map<string, Set<EventHandler>>();

function deliver(name: string, payloadJson: string): void {
  const set = handlers.get(name);
  if (!set || set.size === 0) return;
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    return;
  }
  // A copy: a handler may unsubscribe while the event is delivered.
  for (const handler of [...set]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`handler of ${name} failed`, error);
    }
  }
}

/** Characters of argument text sent in one message. */
export const ARGUMENT_PIECE = 1 << 20;

let last_call = 0;

function arguments_text(cmd: string, args: Record<string, unknown>): string {
  try {
    return JSON.stringify(args ?? {}) ?? "{}";
  } catch (error) {
    throw `the arguments of ${cmd} could not be sent: ${error instanceof Error ? error.message : String(error)}`;
  }
}

// Where the piece that begins at `start` ends: never between the two halves
// of a character outside the basic plane.
function piece_end(text: string, start: number): number {
  const end = Math.min(start + ARGUMENT_PIECE, text.length);
  const code = text.charCodeAt(end - 1);
  return end < text.length && code >= 0xd800 && code <= 0xdbff ? end - 1 : end;
}

async function post_command(channel: ShellMessageHandler, cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const json = arguments_text(cmd, args);
  if (json.length <= ARGUMENT_PIECE) return channel.postMessage({ cmd, json });
  const call = ++last_call;
  let start = 0;
  for (let end = piece_end(json, start); end < json.length; start = end, end = piece_end(json, start)) {
    await channel.postMessage({ piece: json.slice(start, end), call });
  }
  return channel.postMessage({ cmd, json: json.slice(start), call });
}

/** Reply texts longer than this many characters are parsed in slices. */
export const LONG_REPLY = 1 << 20;

async function parse_reply(text: unknown): Promise<unknown> {
  if (typeof text !== "string") return undefined;
  try {
    return text.length > LONG_REPLY ? await parse_in_slices(text) : JSON.parse(text);
  } catch {
    return undefined;
  }
}

/**
 * The text of a long reply, taken from the shell piece by piece. Every piece
 * is asked for at once, so that the waits do not add up; the shell still
 * answers them one message at a time.
 */
async function take_long_reply(channel: ShellMessageHandler, long: number, pieces: number): Promise<string> {
  const asked = Array.from({ length: pieces }, (_, part) => channel.postMessage({ reply: long, part }).catch(() => null));
  const parts = await Promise.all(asked);
  if (!parts.every((piece) => typeof piece === "string")) throw "the desktop shell's reply could not be read";
  return parts.join("");
}

function long_reply(text: unknown): { long: number; pieces: number } | null {
  if (typeof text !== "string" || !text.startsWith('{"long":')) return null;
  const reply = JSON.parse(text) as { long?: unknown; pieces?: unknown };
  return typeof reply.long === "number" && typeof reply.pieces === "number"
    ? { long: reply.long, pieces: reply.pieces }
    : null;
}

export function create_webkit_core(target: Window = window): Core {
  target.__vallixEvent = deliver;
  return {
    async call(cmd, args) {
      const channel = target.webkit?.messageHandlers?.vallix;
      if (!channel) throw "the desktop shell is not available";
      const posted = cmd.startsWith("shell:") ? channel.postMessage({ cmd, args }) : post_command(channel, cmd, args);
      let text = await posted;
      const long = long_reply(text);
      if (long) text = await take_long_reply(channel, long.long, long.pieces);
      const reply = await parse_reply(text);
      if (!Array.isArray(reply) || reply.length !== 2) throw "the desktop shell sent a malformed reply";
      const [ok, value] = reply as [boolean, unknown];
      if (!ok) throw value;
      return value;
    },
    subscribe(event, handler) {
      let set = handlers.get(event);
      if (!set) handlers.set(event, (set = new Set()));
      set.add(handler);
      return () => {
        set.delete(handler);
      };
    },
  };
}
