// "Export this project": writes the current result into a .vallix file, with
// findings only, with previews, or with the photographs themselves, sealed
// with a password when asked. The form shows what the chosen mode would
// carry; after writing, the dialog shows what was written.
//
// Closing the dialog at any moment drops whatever the core still answers:
// the export completes on its own. The passwords live only in this dialog's
// state and are emptied after every attempt.

import { useEffect, useState } from "react";
import { DialogCard } from "../components/DialogCard";
import { OptionButton } from "../components/OptionButton";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { scroll_into_view } from "../lib/scroll_into_view";
import { useMounted } from "../lib/use_mounted";
import { format_bytes } from "../lib/format";
import { error_text, invoke, save_dialog } from "../transport";
import { PasswordField } from "./PasswordField";
import {
  EXPORT_MODES,
  type ExportEstimate,
  type ExportMode,
  type ExportResult,
  PROJECT_FILTERS,
  type SkipCounts,
  can_export,
  estimate_text,
  passwords_differ,
  skipped_lines,
} from "./project_logic";
import "./project_dialogs.css";

export interface ExportProjectDialogProps {
  /** The similarity threshold the exported groups are formed at. */
  threshold: number;
  /** The project's name, also the default file name. */
  suggestedName: string;
  onClose: () => void;
}

export function ExportProjectDialog({ threshold, suggestedName: name, onClose }: ExportProjectDialogProps) {
  const language = useLanguage();
  const [mode, set_mode] = useState<ExportMode>("project");
  const [estimate, set_estimate] = useState<ExportEstimate | null>(null);
  const [protect, set_protect] = useState(false);
  const [password, set_password] = useState("");
  const [again, set_again] = useState("");
  const [writing, set_writing] = useState(false);
  const [error, set_error] = useState<string | null>(null);
  const [result, set_result] = useState<ExportResult | null>(null);
  const open = useMounted();

  // Asked again on every mode change; a reply for a mode no longer chosen is dropped.
  useEffect(() => {
    let current = true;
    invoke<ExportEstimate>("export_estimate", { mode }).then(
      (reply) => current && set_estimate(reply),
      () => current && set_estimate(null),
    );
    return () => {
      current = false;
    };
  }, [mode]);

  const pair = { protect, password, again };

  // Turning protection on moves the focus to the password. Not through the field's autoFocus: a
  // click on the box's label focuses the box once the click is handled, after the field mounted.
  useEffect(() => {
    if (!protect) return;
    const later = setTimeout(() => document.getElementById("export-password")?.focus());
    return () => clearTimeout(later);
  }, [protect]);

  const toggle_protect = (on: boolean) => {
    set_protect(on);
    set_password("");
    set_again("");
  };

  const run_export = async () => {
    set_error(null);
    let dest: string | null = null;
    try {
      dest = await save_dialog({ defaultPath: name + ".vallix", filters: PROJECT_FILTERS });
    } catch {
      dest = null;
    }
    if (!dest || !open.current) return;
    set_writing(true);
    try {
      const reply = await invoke<ExportResult>("export_project", {
        dest,
        mode,
        threshold,
        name,
        password: protect ? password : null,
      });
      if (open.current) set_result(reply);
    } catch (failure) {
      if (open.current) set_error(error_text(failure));
    } finally {
      if (open.current) {
        set_writing(false);
        set_password("");
        set_again("");
      }
    }
  };

  const skip_warnings = (skipped: SkipCounts) =>
    skipped_lines(skipped).map((line) => (
      <p className="dialog-line warning" key={line}>
        {line}
      </p>
    ));

  if (result) {
    return (
      <DialogCard
        key="result"
        title={translate("project.export.doneTitle")}
        onClose={onClose}
        className="export-dialog"
        actions={
          <button type="button" className="btn primary" autoFocus onClick={onClose}>
            {translate("project.close")}
          </button>
        }
      >
        <p className="dialog-line" id="export-done">
          {translate("project.export.doneBody", { count: result.photos, size: format_bytes(result.bytes, language) })}
        </p>
        {result.encrypted && <p className="dialog-line">{translate("project.export.doneEncrypted")}</p>}
        {skip_warnings(result.skipped)}
      </DialogCard>
    );
  }

  return (
    <DialogCard
      key="form"
      title={translate("project.export.title")}
      onClose={onClose}
      size="wide"
      className="export-dialog"
      actions={
        <>
          <button type="button" className="btn" onClick={onClose}>
            {translate("project.cancel")}
          </button>
          <button
            type="button"
            className="btn primary"
            id="export-go"
            disabled={!can_export(pair, writing)}
            onClick={run_export}
          >
            {writing && <span className="spinner" aria-hidden="true" />}
            {translate(writing ? "project.export.working" : "project.export.go")}
          </button>
        </>
      }
    >
      <p className="dialog-lead">{translate("project.export.body")}</p>
      <div className="export-modes" role="group">
        {EXPORT_MODES.map((choice) => (
          <OptionButton
            key={choice}
            id={"export-mode-" + choice}
            name={translate(`project.mode.${choice}.name`)}
            note={translate(`project.mode.${choice}.note`)}
            pressed={mode === choice}
            onClick={() => set_mode(choice)}
          />
        ))}
      </div>
      {estimate && (
        <div className="export-estimate">
          <p className="dialog-line mono" id="export-estimate">
            {estimate_text(estimate, language)}
          </p>
          {skip_warnings(estimate.skipped)}
        </div>
      )}
      <label className="check">
        <input
          type="checkbox"
          id="export-protect"
          checked={protect}
          onChange={(event) => toggle_protect(event.target.checked)}
        />
        <span>{translate("project.export.encrypt")}</span>
      </label>
      {protect && (
        <>
          <div className="password-pair">
            <PasswordField
              id="export-password"
              label={translate("project.password")}
              value={password}
              onChange={set_password}
              hint={translate("project.export.passwordHint")}
            />
            <PasswordField
              id="export-password-again"
              label={translate("project.export.passwordAgain")}
              value={again}
              onChange={set_again}
            />
          </div>
          {passwords_differ(pair) && (
            <p className="error" id="export-mismatch" ref={scroll_into_view}>
              {translate("project.export.mismatch")}
            </p>
          )}
        </>
      )}
      {error !== null && (
        <>
          <p className="error" id="export-error" ref={scroll_into_view}>
            {translate("project.export.failed")}
          </p>
          <p className="error error-detail">{error}</p>
        </>
      )}
    </DialogCard>
  );
}
