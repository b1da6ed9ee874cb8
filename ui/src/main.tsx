// Entry of the page: mounts the root component into #root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import * as transport from "./transport";

declare global {
  interface Window {
    __vallixTransport?: typeof transport;
  }
}

// End-to-end tests drive the page through its own transport; the shell
// marks the page only when it runs under --automation.
if (document.documentElement.dataset.automation === "1") window.__vallixTransport = transport;

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
