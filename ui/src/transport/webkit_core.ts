// The core as the desktop shell offers it. Calls go to the reply-capable
// message handler "vallix" as {cmd, args}; every call gets one reply, the
// JSON text of the array [true, value] or [false, error]. The text is parsed
// here, not by the web view, so that an object's members keep the order in
// which the core wrote them. Events arrive through the one page function the
// shell calls, window.__vallixEvent(name, payloadJson).

import type { Core, EventHandler } from "./core";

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

function parse_reply(text: unknown): unknown {
  if (typeof text !== "string") return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

export function create_webkit_core(target: Window = window): Core {
  target.__vallixEvent = deliver;
  return {
    async call(cmd, args) {
      const channel = target.webkit?.messageHandlers?.vallix;
      if (!channel) throw "the desktop shell is not available";
      const reply = parse_reply(await channel.postMessage({ cmd, args }));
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
