// A large choice button with a name over a note, and optionally an icon in
// front: the send dialog's two ways out and the export dialog's three modes.
// With `pressed` it is a toggle and shows which choice is current.

import type { ReactNode } from "react";
import "./option_button.css";

export interface OptionButtonProps {
  name: string;
  note: string;
  icon?: ReactNode;
  pressed?: boolean;
  disabled?: boolean;
  id?: string;
  onClick: () => void;
}

export function OptionButton({ name, note, icon, pressed, disabled, id, onClick }: OptionButtonProps) {
  return (
    <button type="button" className="option-button" id={id} aria-pressed={pressed} disabled={disabled} onClick={onClick}>
      {icon && <span className="option-icon">{icon}</span>}
      <span className="option-text">
        <span className="option-name">{name}</span>
        <span className="option-note">{note}</span>
      </span>
    </button>
  );
}
