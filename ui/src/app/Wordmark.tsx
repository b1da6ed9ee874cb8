// The product's name in lower case with its last letter emphasised.
export function Wordmark({ large }: { large?: boolean }) {
  return (
    <span className={large ? "wordmark large" : "wordmark"} aria-label="Vallix">
      valli<em>x</em>
    </span>
  );
}
