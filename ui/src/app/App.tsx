// The root component. For now it shows the application's version, asked of
// the core at mount; the views of the interface grow from here.
import { useEffect, useState } from "react";
import { invoke } from "../transport";
import { useThemeChoice } from "./use_theme_choice";

export function App() {
  const [version, setVersion] = useState<string | null>(null);
  // Applied at the first render, so a stored theme holds from the start.
  useThemeChoice();

  useEffect(() => {
    let live = true;
    invoke<string>("app_version").then(
      (value) => live && setVersion(value),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="app">
      <h1>Vallix</h1>
      <p id="app-version">{version ?? ""}</p>
    </main>
  );
}
