// Entry of the page: starts the UI scale and the string tables, then mounts
// the root component into #root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/index.css";
import { App } from "./app/App";
import { start_page } from "./boot";
import { active_language, change_language, language_module_requests, translate } from "./i18n";
import * as transport from "./transport";

declare global {
  interface Window {
    __vallixTransport?: typeof transport;
    __vallixStrings?: {
      translate: typeof translate;
      change_language: typeof change_language;
      active_language: typeof active_language;
      language_module_requests: typeof language_module_requests;
    };
  }
}

// End-to-end tests drive the page through its own transport and string
// tables; the shell marks the page only when it runs under --automation.
if (document.documentElement.dataset.automation === "1") {
  window.__vallixTransport = transport;
  window.__vallixStrings = { translate, change_language, active_language, language_module_requests };
}

void start_page(() =>
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
