// The usual card inside the dialog frame: the title, a body that scrolls when
// it must, and a row of buttons at the bottom right.

import type { ReactNode } from "react";
import { DialogFrame, type DialogFrameProps } from "./DialogFrame";
import "./dialog_parts.css";

export interface DialogCardProps extends Omit<DialogFrameProps, "children"> {
  /** The buttons, left to right. */
  actions: ReactNode;
  bodyId?: string;
  children?: ReactNode;
}

export function DialogCard({ title, actions, bodyId, children, ...frame }: DialogCardProps) {
  return (
    <DialogFrame title={title} {...frame}>
      <h2 className="dialog-title">{title}</h2>
      <div className="dialog-body" id={bodyId}>
        {children}
      </div>
      <div className="dialog-actions">{actions}</div>
    </DialogFrame>
  );
}
