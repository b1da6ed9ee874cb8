// A fake core for unit tests: answers commands and shell operations from a
// table, records every call, and sends events on demand.

import { type Core, type EventHandler, set_core } from "./index";

export type Answer = (args: Record<string, unknown>) => unknown;

export function fake_core(answers: Record<string, Answer>) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  const handlers = new Map<string, Set<EventHandler>>();
  const core: Core = {
    async call(cmd, args) {
      calls.push([cmd, args]);
      const answer = answers[cmd];
      if (!answer) throw `Command ${cmd} not found`;
      return answer(args);
    },
    subscribe(event, handler) {
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(handler);
      return () => handlers.get(event)!.delete(handler);
    },
  };
  const emit = (event: string, payload: unknown) => handlers.get(event)?.forEach((handler) => handler(payload));
  const names = () => calls.map(([cmd]) => cmd);
  set_core(core);
  return { core, calls, names, emit };
}

/** An answer that fails with the given text. */
export function fails(text: string): Answer {
  return () => {
    throw text;
  };
}
