import { readdirSync } from "node:fs";
import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const features = readdirSync(new URL("./src/features", import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// Imports run one way: app -> features -> domain, api, ui -> lib (api may read domain rules).
const layers = [
  { target: "./src/features", from: ["./src/app"], message: "Features never import the app." },
  { target: "./src/features", from: ["./src/lib/commands.ts"], message: "Features send commands through api/." },
  { target: "./src/api", from: ["./src/app", "./src/features", "./src/ui"], message: "api imports only domain/ and lib/." },
  { target: "./src/ui", from: ["./src/app", "./src/features", "./src/domain", "./src/api"], message: "ui imports only lib/." },
  { target: "./src/domain", from: ["./src/app", "./src/features", "./src/api", "./src/ui"], message: "domain imports only lib/." },
  { target: "./src/lib", from: ["./src/app", "./src/features", "./src/domain", "./src/api", "./src/ui"], message: "lib imports no other layer." },
];

// A feature reaches another only through that feature's index.ts.
const featureEntrances = features.flatMap((feature) =>
  features
    .filter((other) => other !== feature)
    .map((other) => ({
      target: `./src/features/${feature}`,
      from: `./src/features/${other}`,
      except: ["./index.ts"],
      message: `Import ${other} through its index.ts.`,
    })),
);

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx,js,mjs}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: {
      // The import rules read TypeScript modules through the same parser as the lint.
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js"] })],
    },
    rules: {
      // Only these two of the hooks plugin: the rest of its set judges compiler-only patterns.
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      // A cycle among product files; type-only imports leave no trace at run time and are exempt.
      "import-x/no-cycle": "error",
      // A leading underscore marks a name left unused on purpose (a field dropped by destructuring).
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    // Tests may drive the whole app, so the order binds the shipped files only.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/testing/**"],
    rules: {
      "import-x/no-restricted-paths": ["error", { zones: [...layers, ...featureEntrances] }],
    },
  },
);
