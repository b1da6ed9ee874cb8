// A password field of the project dialogs: a label, an input shown as dots
// (no autocompletion, no spell checking) with a toggle that shows the text in
// clear, and an optional hint under it. The text lives only in the dialog's
// state: it is never stored or logged.

import { useId, useState } from "react";

export interface PasswordFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  hint?: string;
  autoFocus?: boolean;
  id?: string;
}

export function PasswordField({ label, value, onChange, hint, autoFocus, id }: PasswordFieldProps) {
  const [shown, set_shown] = useState(false);
  const fallback_id = useId();
  const input_id = id ?? fallback_id;
  return (
    <div className="field password-field">
      <label className="small-caps" htmlFor={input_id}>
        {label}
      </label>
      <div className="password-row">
        <input
          id={input_id}
          className="text-input"
          type={shown ? "text" : "password"}
          value={value}
          autoFocus={autoFocus}
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          spellCheck={false}
          onChange={(event) => onChange(event.target.value)}
        />
        <button
          type="button"
          className="btn password-toggle mono"
          aria-pressed={shown}
          onClick={() => set_shown((value) => !value)}
        >
          {shown ? "•••" : "abc"}
        </button>
      </div>
      {hint && <p className="field-hint">{hint}</p>}
    </div>
  );
}
