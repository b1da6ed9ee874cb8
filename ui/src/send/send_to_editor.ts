// Sending the photos being kept to another application (an editor). The
// application's path is asked for once and remembered; a send that fails
// forgets it, so the next send asks again instead of failing the same way.

import { translate } from "../i18n";
import { PREF_SHARE_APP, type PreferenceStore, page_storage, remove_pref, write_pref } from "../lib/preferences";
import { invoke, open_dialog } from "../transport";

/** What sending needs of the core and the shell (the root's flows hand in their own). */
export interface SendCore {
  invoke: <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;
  open_dialog: typeof open_dialog;
}

export type SendOutcome =
  /** The application was started; `app` is the path to remember. */
  | { kind: "sent"; app: string }
  /** No application was chosen: nothing happened. */
  | { kind: "cancelled" }
  /** The application could not be started; the remembered path is forgotten. */
  | { kind: "failed" };

/**
 * Sends `paths` to the remembered application, or to one the user chooses
 * now (a single file, no extension filter), and stores the application
 * under "vallix-share-app" after a success.
 */
export async function send_to_editor(
  share_app: string | null,
  paths: string[],
  core: SendCore = { invoke, open_dialog },
  store: PreferenceStore | null = page_storage(),
): Promise<SendOutcome> {
  let app = share_app;
  if (!app) {
    try {
      app = await core.open_dialog({ directory: false, multiple: false, title: translate("stats.sharePick") });
    } catch {
      app = null;
    }
    if (!app) return { kind: "cancelled" };
  }
  try {
    await core.invoke("share_to_app", { appPath: app, paths });
  } catch {
    remove_pref(PREF_SHARE_APP, store);
    return { kind: "failed" };
  }
  write_pref(PREF_SHARE_APP, app, store);
  return { kind: "sent", app };
}
