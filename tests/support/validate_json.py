#!/usr/bin/env python3
"""Validates reeltune-cli's JSON on standard input against the published schema.

With --lines every non-empty line is one document (--json-lines); otherwise the whole input is
one document (--json). Prints each violation and exits 1 if there is any.
"""
import json
import sys

import jsonschema


def main():
    schema_path, lines = sys.argv[1], "--lines" in sys.argv[2:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    text = sys.stdin.read()
    documents = [l for l in text.splitlines() if l.strip()] if lines else [text]
    if not documents:
        print("no JSON on standard input")
        return 1
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    for number, document in enumerate(documents, 1):
        try:
            instance = json.loads(document)
        except json.JSONDecodeError as e:
            print(f"document {number}: not JSON: {e}")
            failures += 1
            continue
        for error in validator.iter_errors(instance):
            path = "/".join(str(p) for p in error.absolute_path)
            print(f"document {number}: /{path}: {error.message}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
