// The review prompt, shown after a cleanup when the review rule says so. The
// ask is counted before it shows; "Later" (and Escape or a click outside)
// leaves it at that, the two other answers settle it for good.

import { DialogFrame } from "../components/DialogFrame";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { invoke } from "../transport";
import { set_review_status } from "./review_rule";
import "../components/dialog_parts.css";
import "./review_prompt.css";

export interface ReviewPromptProps {
  onClose: () => void;
}

export function ReviewPrompt({ onClose }: ReviewPromptProps) {
  useLanguage();
  const never = () => {
    set_review_status("never");
    onClose();
  };
  const go = () => {
    set_review_status("done");
    invoke("open_review").catch(() => {});
    onClose();
  };
  const title = translate("review.title");
  return (
    <DialogFrame title={title} onClose={onClose} className="review-prompt">
      <h2 className="dialog-title">{title}</h2>
      <div className="dialog-body">
        <p className="review-body">{translate("review.body")}</p>
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn quiet" id="review-never" onClick={never}>
          {translate("review.never")}
        </button>
        <button type="button" className="btn" id="review-later" onClick={onClose}>
          {translate("review.later")}
        </button>
        <button type="button" className="btn primary" id="review-go" autoFocus onClick={go}>
          {translate("review.go")}
        </button>
      </div>
    </DialogFrame>
  );
}
