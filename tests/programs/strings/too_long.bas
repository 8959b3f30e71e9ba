REM a result longer than a string can be (4095 characters) is refused, 23
S$ = SPACE$(4095)
PRINT LEN%(S$)
S$ = STRING$(4096, "x")
