REM READ takes its items exactly as INPUT takes typed values: a character
REM that starts no value fails READ with 5, as it fails INPUT (where READ
REM once skipped it and assigned the next item)
INPUT A, B
PRINT A; " "; B
READ T$
PRINT T$
DATA !, "a"
