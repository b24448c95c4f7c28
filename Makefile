# Shortcuts for the scripts in scripts/ (which also work on a machine without make).
.PHONY: run test bench deps format

run:
	scripts/run

test:
	scripts/test

bench:
	scripts/bench

deps:
	scripts/install-deps

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
