// Every look a screen is checked in: each language given, light and dark,
// the smallest window and a large one. `shoot(suffix)` draws and saves the
// screens of one look; the suffix names it in the files' names.
export async function eachLook(app, languages, shoot) {
  for (const lang of languages) {
    await app.executeAsync(`await window.__vallixStrings.change_language(args[0]);`, [lang]);
    for (const theme of ["light", "dark"]) {
      await app.execute(`document.documentElement.setAttribute("data-theme", arguments[0]);`, [theme]);
      for (const [width, height] of [[880, 600], [1920, 1080]]) {
        await app.setWindowRect({ width, height });
        await shoot(`${lang}-${theme}-${width}x${height}`);
      }
    }
  }
}
