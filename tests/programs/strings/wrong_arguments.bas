REM a string function given a number where a string belongs fails with 23
REM at the call, as a built-in does; what ran before stays done
PRINT MID$("abc", 2)
PRINT MID$(123, 2)
