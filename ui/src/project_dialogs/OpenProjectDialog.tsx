// "Open a project": reads a .vallix file and makes its result the current
// one. The file is peeked at first, without a password, to learn whether it
// is sealed and whether it carries the photographs: a sealed file asks for
// its password; a file with the photographs asks where to write them, one
// without asks where they are.
//
// An import replaces the core's scan as soon as it succeeds, so its result is
// always taken: if the dialog was closed while the core was still reading,
// the reply goes straight to onImported; once the result shows, every way of
// closing hands it over.

import { useEffect, useState } from "react";
import { DialogCard } from "../components/DialogCard";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { scroll_into_view } from "../lib/scroll_into_view";
import { useMounted } from "../lib/use_mounted";
import { useStableCallback } from "../lib/use_stable_callback";
import { error_text, invoke } from "../transport";
import { PasswordField } from "./PasswordField";
import { PathButton } from "./PathButton";
import {
  type ImportResult,
  type ProjectPeek,
  import_failure_text,
  import_result_lines,
  last_component,
  peek_description,
  peek_failure_lines,
} from "./project_logic";
import "./project_dialogs.css";

export interface OpenProjectDialogProps {
  /** The project file to open. */
  path: string;
  /** The import succeeded: the root closes the dialog and loads the project's result. */
  onImported: (result: ImportResult) => void;
  onClose: () => void;
}

export function OpenProjectDialog({ path, onImported, onClose }: OpenProjectDialogProps) {
  useLanguage();
  const [peek, set_peek] = useState<{ path: string; reply: ProjectPeek | null; error: string | null } | null>(null);
  const [password, set_password] = useState("");
  const [search_root, set_search_root] = useState<string | null>(null);
  const [restore_root, set_restore_root] = useState<string | null>(null);
  const [opening, set_opening] = useState(false);
  const [error, set_error] = useState<string | null>(null);
  const [result, set_result] = useState<ImportResult | null>(null);
  const open = useMounted();
  const imported = useStableCallback(onImported);

  useEffect(() => {
    let current = true;
    invoke<ProjectPeek>("peek_project", { path }).then(
      (reply) => current && set_peek({ path, reply, error: null }),
      (failure) => current && set_peek({ path, reply: null, error: error_text(failure) }),
    );
    return () => {
      current = false;
    };
  }, [path]);

  // A peek of an earlier path does not count for this one.
  const shown = peek && peek.path === path ? peek : null;
  const info = shown?.reply ?? null;
  const title = translate("project.open.title");
  const file_line = (
    <p className="dialog-file mono" title={path}>
      {last_component(path)}
    </p>
  );

  const run_import = async () => {
    if (!info) return;
    set_error(null);
    set_opening(true);
    try {
      const reply = await invoke<ImportResult>("import_project", {
        path,
        password: info.encrypted ? password : null,
        searchRoot: info.has_originals ? null : search_root,
        restoreRoot: info.has_originals ? restore_root : null,
      });
      if (open.current) {
        set_password("");
        set_result(reply);
      } else {
        imported(reply);
      }
    } catch (failure) {
      if (open.current) {
        set_error(error_text(failure));
        set_opening(false);
      }
    }
  };

  if (result) {
    const hand_over = () => onImported(result);
    return (
      <DialogCard
        key="result"
        title={title}
        onClose={hand_over}
        className="open-dialog"
        bodyId="open-result"
        actions={
          <button type="button" className="btn primary" id="open-close" autoFocus onClick={hand_over}>
            {translate("project.close")}
          </button>
        }
      >
        {file_line}
        {import_result_lines(result).map((line) => (
          <p className={line.warning ? "dialog-line warning" : "dialog-line"} key={line.text}>
            {line.text}
          </p>
        ))}
      </DialogCard>
    );
  }

  if (shown?.error) {
    return (
      <DialogCard
        key="failed"
        title={title}
        onClose={onClose}
        className="open-dialog"
        actions={
          <button type="button" className="btn" autoFocus onClick={onClose}>
            {translate("project.close")}
          </button>
        }
      >
        {file_line}
        {peek_failure_lines(shown.error).map((line, at) => (
          <p className={at === 0 ? "error" : "error error-detail"} key={line}>
            {line}
          </p>
        ))}
      </DialogCard>
    );
  }

  // A file with the photographs asks where to write them; one without, where they are.
  const folder = info?.has_originals
    ? { id: "open-restore-root", key: "whereTo", value: restore_root, set: set_restore_root }
    : { id: "open-search-root", key: "whereAre", value: search_root, set: set_search_root };
  const disabled = opening || !info || (info.encrypted && password === "");
  return (
    <DialogCard
      key="form"
      title={title}
      onClose={onClose}
      className="open-dialog"
      actions={
        <>
          <button type="button" className="btn" onClick={onClose}>
            {translate("project.cancel")}
          </button>
          <button type="button" className="btn primary" id="open-go" disabled={disabled} onClick={run_import}>
            {opening && <span className="spinner" aria-hidden="true" />}
            {translate(opening ? "project.open.working" : "project.open.go")}
          </button>
        </>
      }
    >
      {file_line}
      {info && (
        <>
          <p className="dialog-line" id="open-description">
            {peek_description(info)}
          </p>
          {info.encrypted && (
            <PasswordField
              id="open-password"
              label={translate("project.password")}
              value={password}
              onChange={set_password}
              hint={translate("project.open.passwordHint")}
              autoFocus
            />
          )}
          <PathButton
            key={folder.id}
            id={folder.id}
            label={translate(`project.open.${folder.key}`)}
            hint={translate(`project.open.${folder.key}Hint`)}
            value={folder.value}
            onChange={folder.set}
          />
        </>
      )}
      {error !== null && (
        <p className="error" id="open-error" ref={scroll_into_view}>
          {import_failure_text(error)}
        </p>
      )}
    </DialogCard>
  );
}
