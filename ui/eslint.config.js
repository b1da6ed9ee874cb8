// The page's lint rules: the usual set for TypeScript + React with Vite, and
// one naming style for our functions. Functions are snake_case, as the names
// the rest of the product gives them (order_groups, day_key, translate);
// React components are PascalCase and hooks useSomething, as React's own
// rules need them to be recognised.
import js from "@eslint/js";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import reactRefresh from "eslint-plugin-react-refresh";
import tseslint from "typescript-eslint";
import { defineConfig, globalIgnores } from "eslint/config";

const function_names = [
  { selector: "function", filter: { regex: "^use[A-Z]", match: true }, format: ["camelCase"] },
  { selector: "function", format: ["snake_case", "PascalCase"] },
];

export default defineConfig([
  globalIgnores(["dist", "node_modules"]),
  {
    files: ["**/*.{ts,tsx}"],
    extends: [
      js.configs.recommended,
      tseslint.configs.recommended,
      reactHooks.configs.flat.recommended,
      reactRefresh.configs.vite,
    ],
    languageOptions: {
      ecmaVersion: 2022,
      globals: globals.browser,
    },
    rules: {
      "@typescript-eslint/naming-convention": ["error", ...function_names],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    files: ["tools/**/*.ts", "*.config.ts", "*.config.js"],
    languageOptions: { globals: globals.node },
  },
]);
