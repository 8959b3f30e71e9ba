REM with the library on, its names are function names, looked up before
REM variables: a variable LEFT$ of the program now reads as the function, and
REM assigning to it fails as assigning to any function does
PRINT LEFT$("abc", 1)
LEFT$ = "mine"
