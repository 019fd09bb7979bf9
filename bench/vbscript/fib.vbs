' Recursive calls: Fibonacci(25), about 250,000 calls.
Function Fib(n)
  If n < 2 Then
    Fib = n
  Else
    Fib = Fib(n - 1) + Fib(n - 2)
  End If
End Function

Function Run()
  Run = Fib(25)
End Function
