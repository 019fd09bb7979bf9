' 200,000 calls of a Function with three arguments.
Function Mix(a, b, c)
  Mix = a + b * c
End Function

Function Run()
  Dim i, n
  n = 0
  For i = 1 To 200000
    n = Mix(n, i, 2) Mod 1000003
  Next
  Run = n
End Function
