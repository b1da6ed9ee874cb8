// The review prompt, shown after a cleanup when the review rule says so. The
// ask is counted before it shows; "Later" (and Escape or a click outside)
// leaves it at that, the two other answers settle it for good.

import { DialogCard } from "../components/DialogCard";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { invoke } from "../transport";
import { set_review_status } from "./review_rule";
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
  return (
    <DialogCard
      title={translate("review.title")}
      onClose={onClose}
      className="review-prompt"
      actions={
        <>
          <button type="button" className="btn quiet" id="review-never" onClick={never}>
            {translate("review.never")}
          </button>
          <button type="button" className="btn" id="review-later" onClick={onClose}>
            {translate("review.later")}
          </button>
          <button type="button" className="btn primary" id="review-go" autoFocus onClick={go}>
            {translate("review.go")}
          </button>
        </>
      }
    >
      <p className="review-body">{translate("review.body")}</p>
    </DialogCard>
  );
}
