// What the transport needs of the application core: one call with one
// answer, and named events. The real core is the desktop shell's bridge
// (webkit_core.ts); unit tests hand the transport a fake one.

export type EventHandler = (payload: unknown) => void;

export interface Core {
  /** Calls a command or shell operation; resolves with its value, rejects with its error. */
  call(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  /** Adds an event handler; the returned function removes it again. */
  subscribe(event: string, handler: EventHandler): () => void;
}
