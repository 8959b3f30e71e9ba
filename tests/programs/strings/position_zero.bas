REM positions count from 1: MID$ at 0 is out of range, 23
PRINT ASC%("a")
X$ = MID$("abc", 0, 1)
