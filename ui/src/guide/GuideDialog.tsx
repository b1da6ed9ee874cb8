// The guide: the application's three steps on one card. It opens by itself
// until the user has closed it once, and again from the settings; the root
// remembers that it was seen whichever way it is closed.

import { DialogCard } from "../components/DialogCard";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import "./guide.css";

const STEPS = ["scan", "review", "trash"] as const;

export interface GuideDialogProps {
  onClose: () => void;
}

export function GuideDialog({ onClose }: GuideDialogProps) {
  useLanguage();
  return (
    <DialogCard
      title={translate("guide.title")}
      onClose={onClose}
      size="guide"
      className="guide-dialog"
      actions={
        <button type="button" className="btn primary" id="guide-start" autoFocus onClick={onClose}>
          {translate("guide.start")}
        </button>
      }
    >
      <p className="dialog-lead">{translate("guide.intro")}</p>
      <ol className="guide-steps">
        {STEPS.map((step, at) => (
          <li className="guide-step" key={step}>
            <span className="guide-number mono" aria-hidden="true">
              {at + 1}
            </span>
            <div>
              <h3 className="guide-step-title">{translate(`guide.${step}.title`)}</h3>
              <p className="guide-step-body">{translate(`guide.${step}.body`)}</p>
            </div>
          </li>
        ))}
      </ol>
      <p className="guide-privacy">{translate("guide.privacy")}</p>
    </DialogCard>
  );
}
