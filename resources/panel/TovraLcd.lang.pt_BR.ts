<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Tovra</name>
    <message>
        <source>xFileName</source>
        <translation>Nome do Arquivo: </translation>
    </message>
    <message>
        <source>xLineNumber</source>
        <translation>Número da Linha: </translation>
    </message>
    <message>
        <source>xColumnNumber</source>
        <translation>Número da Coluna: </translation>
    </message>
    <message>
        <source>xErrorString</source>
        <translation>Mensagem de Erro: </translation>
    </message>
    <message>
        <source>xAttributeName</source>
        <translation>Nome do Atributo: </translation>
    </message>
    <message>
        <source>XmlOpenFileError</source>
        <translation>Erro ao Abrir Arquivo XML</translation>
    </message>
    <message>
        <source>XmlSaveFileError</source>
        <translation>Erro ao Salvar Arquivo XML</translation>
    </message>
    <message>
        <source>XmlParseErrr</source>
        <translation>Erro ao Analisar Arquivo XML</translation>
    </message>
    <message>
        <source>XmlNameError</source>
        <translation>Erro de Nome de Atributo de Nó XML</translation>
    </message>
    <message>
        <source>XmlStatusError</source>
        <translation>Erro de Nó XML</translation>
    </message>
    <message>
        <source>XmlValueError</source>
        <translation>Erro de Valor de Atributo de Nó XML</translation>
    </message>
    <message>
        <source>XmlCreateError</source>
        <translation>Erro ao Criar Dados XML</translation>
    </message>
    <message>
        <source>InitKvelEmpty</source>
        <translation>Biblioteca de Tipos de CLP Vazia</translation>
    </message>
    <message>
        <source>InitPlcTypeError</source>
        <translation>Erro de Tipo de CLP</translation>
    </message>
    <message>
        <source>LogicError</source>
        <translation>Erro de Lógica</translation>
    </message>
    <message>
        <source>StreamOpenFileError</source>
        <translation>Erro ao Abrir Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSaveFileError</source>
        <translation>Erro ao Salvar Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamBufferEmpty</source>
        <translation>Arquivo de Projeto Vazio</translation>
    </message>
    <message>
        <source>StreamGetSectionNameError</source>
        <translation>Erro ao Obter Nome de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamGetSectionLengthError</source>
        <translation>Erro ao Obter Comprimento de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamGetSectionDataError</source>
        <translation>Erro ao Obter Dados de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionAmountError</source>
        <translation>Erro de Quantidade de Seções do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionNameError</source>
        <translation>Erro de Nome de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>StreamSectionLengthError</source>
        <translation>Erro de Comprimento de Seção do Arquivo de Projeto</translation>
    </message>
    <message>
        <source>BinaryAddressError</source>
        <translation>Erro de Endereço da Unidade</translation>
    </message>
    <message>
        <source>BinaryBitmapNotFoundError</source>
        <translation>O Compilador Não Encontra o Recurso de Bitmap</translation>
    </message>
    <message>
        <source>BinaryBlockLengthError</source>
        <translation>Dados da Unidade Longos Demais (Mais de 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryFontLengthError</source>
        <translation>Dados da Fonte Longos Demais (Mais de 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryBitmapLengthError</source>
        <translation>Dados do Bitmap Longos Demais (Mais de 65535 Bytes)</translation>
    </message>
    <message>
        <source>BinaryGlyphSizeError</source>
        <translation>Fonte Grande Demais (Glifo com Mais de 251 Bytes)</translation>
    </message>
    <message>
        <source>xWrittingPage</source>
        <translation>Número da Página: </translation>
    </message>
    <message>
        <source>xWrittingUnit</source>
        <translation>Número da Unidade: </translation>
    </message>
    <message>
        <source>xWrittingPasswordPage</source>
        <translation>Página de Senha</translation>
    </message>
    <message>
        <source>xBitmapName</source>
        <translation>Nome do Bitmap: </translation>
    </message>
    <message>
        <source>ExchOpenPortError</source>
        <translation>Erro ao Abrir Porta de Comunicação</translation>
    </message>
    <message>
        <source>ExchSendDataError</source>
        <translation>Erro de Comunicação ao Enviar Dados</translation>
    </message>
    <message>
        <source>ExchSendDataLengthError</source>
        <translation>Erro de Comunicação no Comprimento dos Dados Enviados</translation>
    </message>
    <message>
        <source>ExchReceiveDataError</source>
        <translation>Erro de Comunicação ao Receber Dados</translation>
    </message>
    <message>
        <source>ExchReceiveDataLengthError</source>
        <translation>Erro de Comunicação no Comprimento dos Dados Recebidos</translation>
    </message>
    <message>
        <source>ExchTimeoutError</source>
        <translation>Tempo de Espera da Comunicação Esgotado</translation>
    </message>
    <message>
        <source>ExchCrcUnpackError</source>
        <translation>Erro de CRC ao Desempacotar Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchModbusUnpackError</source>
        <translation>Erro de MODBUS ao Desempacotar Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveLengthError</source>
        <translation>Erro de Comprimento do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveCodeError</source>
        <translation>Erro de Código do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchPackReceiveIndexError</source>
        <translation>Erro de Índice do Pacote de Dados da Comunicação</translation>
    </message>
    <message>
        <source>ExchUnexpectedReceiveError</source>
        <translation>Comunicação Recebeu Dados Inesperados</translation>
    </message>
    <message>
        <source>ExchUserCancelError</source>
        <translation>Comunicação Cancelada</translation>
    </message>
    <message>
        <source>ExchPasswordError</source>
        <translation>Erro de Senha de Acesso da Comunicação</translation>
    </message>
    <message>
        <source>ExchPlcNameError</source>
        <translation>O tipo do CLP conectado não é igual ao do projeto!</translation>
    </message>
    <message>
        <source>ExchPackSizeError</source>
        <translation>O Tipo de CLP Não Tem Tamanho de Pacote de Comunicação</translation>
    </message>
    <message>
        <source>xDownloadingProgress</source>
        <translation>Progresso do Download</translation>
    </message>
    <message>
        <source>xTovraLcdDevice</source>
        <translation>LCD Varn</translation>
    </message>
    <message>
        <source>xOpenPortErrorAsk</source>
        <translation>Erro ao Abrir Porta de Comunicação, Ver as Configurações de Comunicação?</translation>
    </message>
    <message>
        <source>xStopPlcAsk</source>
        <translation>O CLP está em execução, pará-lo agora?</translation>
    </message>
    <message>
        <source>xSwitchToLadderModeAsk</source>
        <translation>Mudar para o Modo Ladder ?</translation>
    </message>
    <message>
        <source>xSwitchingToLadderModePleaseRetryLater</source>
        <translation>Mudando para o Modo Ladder, Tente Novamente Mais Tarde .</translation>
    </message>
    <message>
        <source>xPleaseInputPassowrdForPlc</source>
        <translation>O CLP está protegido por senha, digite uma senha de acesso</translation>
    </message>
    <message>
        <source>xPlcAttach</source>
        <translation>Conectar ao CLP</translation>
    </message>
    <message>
        <source>xGetPlcName</source>
        <translation>Obter o Nome do CLP</translation>
    </message>
    <message>
        <source>xStatusRead</source>
        <translation>Ler Estado</translation>
    </message>
    <message>
        <source>xStatusWrite</source>
        <translation>Escrever Estado</translation>
    </message>
    <message>
        <source>xPlcDetach</source>
        <translation>Desconectar do CLP</translation>
    </message>
    <message>
        <source>xBinaryLcdClear</source>
        <translation>Limpar Dados do LCD</translation>
    </message>
    <message>
        <source>xBinaryLcdWrite</source>
        <translation>Escrevendo Dados do LCD</translation>
    </message>
    <message>
        <source>xBinaryLcdReset</source>
        <translation>Operação de Dados do LCD Concluída e Reiniciada</translation>
    </message>
    <message>
        <source>xPlcLeftStopped</source>
        <translation>O CLP foi parado para o download e não foi iniciado novamente.</translation>
    </message>
    <message>
        <source>StreamSectionMissingError</source>
        <translation>Seção Ausente no Arquivo de Projeto</translation>
    </message>
    <message>
        <source>xSectionName</source>
        <translation>Nome da Seção: </translation>
    </message>
    <message>
        <source>StreamFileVersionError</source>
        <translation>Não É um Arquivo de Projeto Desta Versão</translation>
    </message>
    <message>
        <source>xFileVersion</source>
        <translation>Versão do Arquivo: </translation>
    </message>
    <message>
        <source>StreamValueRangeError</source>
        <translation>Valor do Projeto Fora do Intervalo</translation>
    </message>
    <message>
        <source>xDisplaySize</source>
        <translation>Tamanho da Tela: </translation>
    </message>
    <message>
        <source>xViewScale</source>
        <translation>Escala da Visualização: </translation>
    </message>
    <message>
        <source>xGridSize</source>
        <translation>Tamanho da Grade: </translation>
    </message>
    <message>
        <source>xBitmapSize%1%2</source>
        <translation>Tamanho do Bitmap: %1, %2 Bytes de Pixels</translation>
    </message>
    <message>
        <source>xRecordName</source>
        <translation>Registro: </translation>
    </message>
    <message>
        <source>xRecordByte</source>
        <translation>No Byte: </translation>
    </message>
    <message>
        <source>xNotAFileFifo</source>
        <translation>É um FIFO (pipe nomeado), não um arquivo</translation>
    </message>
    <message>
        <source>xNotAFileDevice</source>
        <translation>É um dispositivo, não um arquivo</translation>
    </message>
    <message>
        <source>xNotAFileSocket</source>
        <translation>É um soquete, não um arquivo</translation>
    </message>
    <message>
        <source>xNotAFileFolder</source>
        <translation>É uma pasta, não um arquivo</translation>
    </message>
    <message>
        <source>xNotAFile</source>
        <translation>Não é um arquivo</translation>
    </message>
    <message>
        <source>xFolderNotWritable</source>
        <translation>Pasta Que Não Pode Ser Gravada: </translation>
    </message>
    <message>
        <source>xSaveOutOfMemory</source>
        <translation>Não há memória suficiente para salvar o projeto</translation>
    </message>
    <message>
        <source>StreamRecordTooLongError</source>
        <translation>Registro do Arquivo de Projeto Longo Demais</translation>
    </message>
    <message>
        <source>xInRecord</source>
        <translation>No Registro: </translation>
    </message>
    <message>
        <source>xRecordLength%1%2</source>
        <translation>Comprimento: %1 Bytes, Esperado no Máximo %2</translation>
    </message>
    <message>
        <source>xValueLength%1%2</source>
        <translation>Comprimento do Valor: %1 Bytes, Esperado %2</translation>
    </message>
    <message>
        <source>xExpectedValue%1%2</source>
        <translation>Esperado: Um Valor, %1 (%2)</translation>
    </message>
    <message>
        <source>xValueNumber</source>
        <translation>um Número</translation>
    </message>
    <message>
        <source>xValueFlag</source>
        <translation>um Indicador</translation>
    </message>
    <message>
        <source>xValueText</source>
        <translation>um Texto</translation>
    </message>
    <message>
        <source>xValueByte</source>
        <translation>um Byte</translation>
    </message>
    <message>
        <source>xExpectedRecordName</source>
        <translation>Esperado: Um Nome de Registro (Caracteres Imprimíveis Terminados por um Byte Zero)</translation>
    </message>
    <message>
        <source>xExpectedLengthField</source>
        <translation>Esperado: 4 Bytes de Comprimento Após o Nome do Registro</translation>
    </message>
    <message>
        <source>xExpectedVersion</source>
        <translation>Versão Esperada: </translation>
    </message>
    <message>
        <source>xExpected</source>
        <translation>Esperado: </translation>
    </message>
    <message>
        <source>xRangeOf%1%2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>xAtLeast%1</source>
        <translation>no Mínimo %1</translation>
    </message>
    <message>
        <source>xPixelBytes%1</source>
        <translation>no Mínimo %1 Bytes de Pixels</translation>
    </message>
    <message>
        <source>xOpenOutOfMemory</source>
        <translation>Não há memória suficiente para abrir o projeto</translation>
    </message>
    <message>
        <source>xProjectTooLarge%1%2</source>
        <translation>O projeto geraria um arquivo de %1 bytes; Abrir lê no máximo %2 bytes</translation>
    </message>
    <message>
        <source>xBitmapsTooLarge%1</source>
        <translation>Os bitmaps da biblioteca são grandes demais: ocupam %1 bytes dele, 15 para cada byte de seus pixels</translation>
    </message>
    <message>
        <source>xExpectedNameEnd</source>
        <translation>Esperado: Um Byte Zero Terminando o Nome do Registro</translation>
    </message>
    <message>
        <source>xFileShorter%1%2</source>
        <translation>O arquivo ficou mais curto durante a leitura: tinha %1 bytes ao ser aberto, agora tem %2</translation>
    </message>
    <message>
        <source>xFileChanged</source>
        <translation>O arquivo foi alterado durante a leitura</translation>
    </message>
    <message>
        <source>xFileBeingWritten</source>
        <translation>Outro programa está gravando o arquivo</translation>
    </message>
    <message>
        <source>xTextLength%1%2</source>
        <translation>Texto: %1 Caracteres, Esperado no Máximo %2</translation>
    </message>
    <message>
        <source>xTextTooLong%1%2%3</source>
        <translation>O projeto contém um texto de %1 caracteres, começando por &quot;%3&quot;; Abrir lê textos de no máximo %2 caracteres</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>xTovraLcd</source>
        <translation>Varn IHM 1.2</translation>
    </message>
    <message>
        <source>xlbDataPage</source>
        <translation>Página de exibição</translation>
    </message>
    <message>
        <source>xlbEditVariable</source>
        <translation>Variável</translation>
    </message>
    <message>
        <source>xlbEditTextList</source>
        <translation>Lista de textos</translation>
    </message>
    <message>
        <source>xlbEditBitmapList</source>
        <translation>Lista de bitmaps</translation>
    </message>
    <message>
        <source>xlbEditStaticText</source>
        <translation>Texto estático</translation>
    </message>
    <message>
        <source>xlbEditAnimationText</source>
        <translation>Texto animado</translation>
    </message>
    <message>
        <source>xlbEditStaticBitmap</source>
        <translation>Bitmap estático</translation>
    </message>
    <message>
        <source>xlbEditAnimationBitmap</source>
        <translation>Bitmap animado</translation>
    </message>
    <message>
        <source>xlbEditStaticProgressBar</source>
        <translation>Barra de progresso estática</translation>
    </message>
    <message>
        <source>xlbEditAnimationProgressBar</source>
        <translation>Barra de progresso animada</translation>
    </message>
    <message>
        <source>xlbEditDate</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>xlbEditTime</source>
        <translation>Hora</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>xwtMainWindow</source>
        <translation>Varn IHM 1.2</translation>
    </message>
    <message>
        <source>xwtManager</source>
        <translation>Gerenciador de projeto</translation>
    </message>
    <message>
        <source>xwtProperty</source>
        <translation>Propriedades do objeto</translation>
    </message>
    <message>
        <source>xwtMessageOutput</source>
        <translation>Saída de mensagens</translation>
    </message>
    <message>
        <source>xmuFile</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>xmuEdit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>xmuEditAdd</source>
        <translation>&amp;Adicionar objeto</translation>
    </message>
    <message>
        <source>xmuTools</source>
        <translation>&amp;Ferramentas</translation>
    </message>
    <message>
        <source>xmuView</source>
        <translation>E&amp;xibir</translation>
    </message>
    <message>
        <source>xmuViewScale</source>
        <translation>Es&amp;cala</translation>
    </message>
    <message>
        <source>xmuHelp</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>xmuSelectLanguage</source>
        <translation>Selecionar idioma</translation>
    </message>
    <message>
        <source>xmuFileNew</source>
        <translation>&amp;Novo</translation>
    </message>
    <message>
        <source>xmuFileOpen</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>xmuFileSave</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>xmuFileSaveAs</source>
        <translation>Salvar &amp;como...</translation>
    </message>
    <message>
        <source>xmuFileExit</source>
        <translation>Sa&amp;ir</translation>
    </message>
    <message>
        <source>xmuEditCut</source>
        <translation>Recor&amp;tar</translation>
    </message>
    <message>
        <source>xmuEditCopy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>xmuEditPaste</source>
        <translation>Co&amp;lar</translation>
    </message>
    <message>
        <source>xmuEditRemove</source>
        <translation>&amp;Remover</translation>
    </message>
    <message>
        <source>xmuEditMoveUp</source>
        <translation>Mover para ci&amp;ma</translation>
    </message>
    <message>
        <source>xmuEditMoveDown</source>
        <translation>Mover para &amp;baixo</translation>
    </message>
    <message>
        <source>xmuEditDataPage</source>
        <translation>[&amp;1] Inserir página de exibição</translation>
    </message>
    <message>
        <source>xmuEditVariable</source>
        <translation>[&amp;2] Inserir variável</translation>
    </message>
    <message>
        <source>xmuEditDate</source>
        <translation>[&amp;3] Inserir data</translation>
    </message>
    <message>
        <source>xmuEditTime</source>
        <translation>[&amp;4] Inserir hora</translation>
    </message>
    <message>
        <source>xmuEditTextList</source>
        <translation>[&amp;5] Inserir lista de textos</translation>
    </message>
    <message>
        <source>xmuEditBitmapList</source>
        <translation>[&amp;6] Inserir lista de bitmaps</translation>
    </message>
    <message>
        <source>xmuEditStaticText</source>
        <translation>[&amp;7] Inserir texto estático</translation>
    </message>
    <message>
        <source>xmuEditAnimationText</source>
        <translation>[&amp;8] Inserir texto animado</translation>
    </message>
    <message>
        <source>xmuEditStaticBitmap</source>
        <translation>[&amp;9] Inserir bitmap estático</translation>
    </message>
    <message>
        <source>xmuEditAnimationBitmap</source>
        <translation>[&amp;A] Inserir bitmap animado</translation>
    </message>
    <message>
        <source>xmuEditStaticProgressBar</source>
        <translation>[&amp;B] Inserir barra de progresso estática</translation>
    </message>
    <message>
        <source>xmuEditAnimationProgressBar</source>
        <translation>[&amp;C] Inserir barra de progresso animada</translation>
    </message>
    <message>
        <source>xmuToolsCompile</source>
        <translation>&amp;Compilar...</translation>
    </message>
    <message>
        <source>xmuToolsDownload</source>
        <translation>&amp;Transferir...</translation>
    </message>
    <message>
        <source>xmuViewGrid</source>
        <translation>&amp;Grade</translation>
    </message>
    <message>
        <source>xmuViewSnapToGrid</source>
        <translation>&amp;Alinhar à grade</translation>
    </message>
    <message>
        <source>xmuViewScale100%</source>
        <translation>[&amp;1] Escala 100%</translation>
    </message>
    <message>
        <source>xmuViewScale200%</source>
        <translation>[&amp;2] Escala 200%</translation>
    </message>
    <message>
        <source>xmuViewScale300%</source>
        <translation>[&amp;3] Escala 300%</translation>
    </message>
    <message>
        <source>xmuViewScale400%</source>
        <translation>[&amp;4] Escala 400%</translation>
    </message>
    <message>
        <source>xmuViewPlcType</source>
        <translation>&amp;Tipo de CLP do hardware de destino...</translation>
    </message>
    <message>
        <source>xmuViewHardware</source>
        <translation>Configurações do LC&amp;D...</translation>
    </message>
    <message>
        <source>xmuViewBitmapLibrary</source>
        <translation>Gerenciador da &amp;biblioteca de bitmaps...</translation>
    </message>
    <message>
        <source>xmuViewCommSetting</source>
        <translation>Configurações de &amp;comunicação...</translation>
    </message>
    <message>
        <source>xmuViewToolbar</source>
        <translation>Barra de &amp;ferramentas</translation>
    </message>
    <message>
        <source>xmuViewDockManager</source>
        <translation>&amp;Gerenciador de projeto</translation>
    </message>
    <message>
        <source>xmuViewDockProperty</source>
        <translation>&amp;Propriedades do objeto</translation>
    </message>
    <message>
        <source>xmuHelpAbout</source>
        <translation>&amp;Sobre...</translation>
    </message>
    <message>
        <source>xmuHelpContents</source>
        <translation>Conteúdo</translation>
    </message>
    <message>
        <source>xmu_en_US</source>
        <translation>Inglês (Estados Unidos)</translation>
    </message>
    <message>
        <source>xmu_zh_CH</source>
        <translation>Chinês (simplificado)</translation>
    </message>
    <message>
        <source>xmu_pty_PTY</source>
        <translation>Português</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>xlbToolbarStandard</source>
        <translation>Barra de ferramentas padrão</translation>
    </message>
    <message>
        <source>xUntitled</source>
        <translation>Sem título</translation>
    </message>
    <message>
        <source>xSaveModifiedAsk</source>
        <translation>Deseja salvar os arquivos modificados?</translation>
    </message>
    <message>
        <source>ExitTovraLcdToChangeOption</source>
        <translation>O Varn IHM será encerrado para alterar as opções</translation>
    </message>
    <message>
        <source>xtbEmpty</source>
        <translation>Propriedade vazia</translation>
    </message>
    <message>
        <source>xtbDataPage</source>
        <translation>Propriedades da página de exibição</translation>
    </message>
    <message>
        <source>xtbVariable</source>
        <translation>Propriedades da variável</translation>
    </message>
    <message>
        <source>xtbDate</source>
        <translation>Propriedades da data</translation>
    </message>
    <message>
        <source>xtbTime</source>
        <translation>Propriedades da hora</translation>
    </message>
    <message>
        <source>xtbTextList</source>
        <translation>Propriedades da lista de textos</translation>
    </message>
    <message>
        <source>xtbBitmapList</source>
        <translation>Propriedades da lista de bitmaps</translation>
    </message>
    <message>
        <source>xtbStaticText</source>
        <translation>Propriedades do texto estático</translation>
    </message>
    <message>
        <source>xtbAnimationText</source>
        <translation>Propriedades do texto animado</translation>
    </message>
    <message>
        <source>xtbStaticBitmap</source>
        <translation>Propriedades do bitmap estático</translation>
    </message>
    <message>
        <source>xtbAnimationBitmap</source>
        <translation>Propriedades do bitmap animado</translation>
    </message>
    <message>
        <source>xtbStaticProgressBar</source>
        <translation>Propriedades da barra de progresso estática</translation>
    </message>
    <message>
        <source>xtbAnimationProgressBar</source>
        <translation>Propriedades da barra de progresso animada</translation>
    </message>
    <message>
        <source>xlbName</source>
        <translation>Nome do objeto</translation>
    </message>
    <message>
        <source>X, Y</source>
        <translation>X, Y</translation>
    </message>
    <message>
        <source>W, H</source>
        <translation>L, A</translation>
    </message>
    <message>
        <source>xFileCreated</source>
        <translation>Arquivo criado</translation>
    </message>
    <message>
        <source>xCannotCreateFile</source>
        <translation>Não é possível criar o arquivo</translation>
    </message>
    <message>
        <source>xFileCreatingCanceled</source>
        <translation>Criação do arquivo cancelada</translation>
    </message>
    <message>
        <source>xFileLoaded</source>
        <translation>Arquivo carregado</translation>
    </message>
    <message>
        <source>xCannotReadFile</source>
        <translation>Não é possível ler o arquivo</translation>
    </message>
    <message>
        <source>xFileLoadingCanceled</source>
        <translation>Carregamento do arquivo cancelado</translation>
    </message>
    <message>
        <source>xFileSaved</source>
        <translation>Arquivo salvo</translation>
    </message>
    <message>
        <source>xCannotWriteFile</source>
        <translation>Não é possível gravar o arquivo</translation>
    </message>
    <message>
        <source>xFileSavingCanceled</source>
        <translation>Gravação do arquivo cancelada</translation>
    </message>
    <message>
        <source>xCannotOpenHelpPage</source>
        <translation>Não é possível abrir a página de ajuda</translation>
    </message>
    <message>
        <source>xOpenProjectFile</source>
        <translation>Abrir arquivo de projeto</translation>
    </message>
    <message>
        <source>xSaveProjectFile</source>
        <translation>Salvar arquivo de projeto</translation>
    </message>
    <message>
        <source>xTovraLcdEditorProjectFiles (*.qmx)</source>
        <translation>Arquivos de projeto do Varn IHM (*.qmx)</translation>
    </message>
    <message>
        <source>xSelectPlcType</source>
        <translation>Selecione o tipo de CLP</translation>
    </message>
    <message>
        <source>xPlcTypeError</source>
        <translation>Erro no tipo de CLP</translation>
    </message>
    <message>
        <source>xCompileOuput%1Byte</source>
        <translation>Saída da compilação: %1 byte(s) [copiado para a área de transferência]</translation>
    </message>
    <message>
        <source>xBinarySizeOverflow:%1&gt;%2</source>
        <translation>Imagem do Painel Grande Demais: %1 Bytes, o Tipo de CLP Comporta %2 Bytes</translation>
    </message>
    <message>
        <source>xCompileOutOfMemory</source>
        <translation>Não há memória suficiente para compilar o projeto</translation>
    </message>
    <message>
        <source>xCommandOutOfMemory</source>
        <translation>Não há memória suficiente para concluir o comando</translation>
    </message>
    <message>
        <source>xUnexpectedError</source>
        <translation>O comando parou por um erro inesperado</translation>
    </message>
</context>
<context>
    <name>MainAboutWidget</name>
    <message>
        <source>xwtMainAboutWidget</source>
        <translation>Sobre este software</translation>
    </message>
    <message>
        <source>xlbSoftwareName</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-family:'DejaVu Sans'; font-size:18px; font-weight:600;"&gt;Varn IHM 1.2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>xlbCopyright</source>
        <translation>O Varn IHM é o editor de painéis de operação do conjunto Varn. Este software é fornecido no estado em que se encontra, sem garantia de qualquer tipo.</translation>
    </message>
    <message>
        <source>xlbCompileDate</source>
        <translation>Data da versão compilada</translation>
    </message>
    <message>
        <source>xlbWebLink</source>
        <translation>&lt;a href="https://varn.example.org/pt/"&gt;varn.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>xlbMailLink</source>
        <translation>&lt;a href="mailto:support@varn.example.org"&gt;support@varn.example.org&lt;/a&gt;</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DataPageWidget</name>
    <message>
        <source>xwtDataPageWidget</source>
        <translation>Propriedades da página de exibição</translation>
    </message>
    <message>
        <source>xgbDataPage</source>
        <translation>Propriedades da página de exibição</translation>
    </message>
    <message>
        <source>xlbGroupMask</source>
        <translation>Máscara de grupo</translation>
    </message>
</context>
<context>
    <name>EditBaseWidget</name>
    <message>
        <source>xwtEditBaseWidget</source>
        <translation>Propriedades básicas</translation>
    </message>
    <message>
        <source>xgpEditBase</source>
        <translation>Propriedades básicas</translation>
    </message>
    <message>
        <source>xlbX</source>
        <translation>Coordenada X</translation>
    </message>
    <message>
        <source>xlbY</source>
        <translation>Coordenada Y</translation>
    </message>
    <message>
        <source>xcbShow</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>xcbInvert</source>
        <translation>Inverter</translation>
    </message>
</context>
<context>
    <name>EditFontWidget</name>
    <message>
        <source>xwtFontWidget</source>
        <translation>Propriedades da fonte</translation>
    </message>
    <message>
        <source>xgbFont</source>
        <translation>Propriedades da fonte</translation>
    </message>
    <message>
        <source>xlbFontFamily</source>
        <translation>Família da fonte</translation>
    </message>
    <message>
        <source>xlbFontSize</source>
        <translation>Tamanho da fonte</translation>
    </message>
    <message>
        <source>xcbFontWeight</source>
        <translation>Usar negrito</translation>
    </message>
    <message>
        <source>xcbFontItalic</source>
        <translation>Usar itálico</translation>
    </message>
    <message>
        <source>xFontSizeRefused%1%2%3</source>
        <translation>O tamanho de fonte %1 não pode ser usado: um painel comporta tamanhos de fonte de %2 a %3 pontos.</translation>
    </message>
    <message>
        <source>xFontSizeEmpty%1%2</source>
        <translation>O tamanho de fonte está vazio: um painel comporta tamanhos de fonte de %1 a %2 pontos.</translation>
    </message>
</context>
<context>
    <name>EditAnimationWidget</name>
    <message>
        <source>xwtEditAnimationWidget</source>
        <translation>Propriedades da animação</translation>
    </message>
    <message>
        <source>xgbAnimation</source>
        <translation>Propriedades da animação</translation>
    </message>
    <message>
        <source>xlbVarX</source>
        <translation>Deslocamento da coordenada X</translation>
    </message>
    <message>
        <source>xlbVarY</source>
        <translation>Deslocamento da coordenada Y</translation>
    </message>
    <message>
        <source>xlbVarShow</source>
        <translation>Controle de exibição</translation>
    </message>
    <message>
        <source>xlbVarInvert</source>
        <translation>Controle de inversão</translation>
    </message>
</context>
<context>
    <name>EditVariableWidget</name>
    <message>
        <source>xwtEditVariableWidget</source>
        <translation>Propriedades da variável</translation>
    </message>
    <message>
        <source>xgbEditVariable</source>
        <translation>Propriedades da variável</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edição desativada</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edição ativada</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edição pela senha 0</translation>
    </message>
    <message>
        <source>xcbEditAuto</source>
        <translation>Edição automática</translation>
    </message>
    <message>
        <source>xlbEditDepth</source>
        <translation>Profundidade de edição</translation>
    </message>
    <message>
        <source>xlbEditConstType</source>
        <translation>Tipo de valor</translation>
    </message>
    <message>
        <source>xlbEditCharWidth</source>
        <translation>Largura em caracteres</translation>
    </message>
    <message>
        <source>xlbEditDigit</source>
        <translation>Casas decimais</translation>
    </message>
    <message>
        <source>xlbEditValue</source>
        <translation>Faixa de valores</translation>
    </message>
    <message>
        <source>xlbMin</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>xlbMax</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>Endereço da variável do CLP</translation>
    </message>
</context>
<context>
    <name>EditDateWidget</name>
    <message>
        <source>xwtEditDateWidget</source>
        <translation>Propriedades da data</translation>
    </message>
    <message>
        <source>xgbEditDate</source>
        <translation>Propriedades da data</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edição desativada</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edição ativada</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edição pela senha 0</translation>
    </message>
</context>
<context>
    <name>EditTimeWidget</name>
    <message>
        <source>xwtEditTimeWidget</source>
        <translation>Propriedades da hora</translation>
    </message>
    <message>
        <source>xgbEditTime</source>
        <translation>Propriedades da hora</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edição desativada</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edição ativada</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edição pela senha 0</translation>
    </message>
</context>
<context>
    <name>EditStaticProgressBarWidget</name>
    <message>
        <source>wxtEditStaticProgressBarWidget</source>
        <translation>Propriedades da barra de progresso</translation>
    </message>
    <message>
        <source>xgbEditStaticProgressBar</source>
        <translation>Propriedades da barra de progresso</translation>
    </message>
    <message>
        <source>xlbEditWidth</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>xlbEditHeight</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>xlbEditValue</source>
        <translation>Faixa de valores</translation>
    </message>
    <message>
        <source>xlbMin</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>xlbMax</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>Endereço da variável do CLP</translation>
    </message>
</context>
<context>
    <name>EditStaticTextWidget</name>
    <message>
        <source>xwtEditStaticTextWidget</source>
        <translation>Propriedades do texto</translation>
    </message>
    <message>
        <source>xgbEditStaticText</source>
        <translation>Propriedades do texto</translation>
    </message>
</context>
<context>
    <name>EditStaticBitmapWidget</name>
    <message>
        <source>xwtEditStaticBitmapWidget</source>
        <translation>Propriedades do bitmap</translation>
    </message>
    <message>
        <source>xgbEditStaticBitmap</source>
        <translation>Propriedades do bitmap</translation>
    </message>
    <message>
        <source>xpbSelect</source>
        <translation>Selecionar</translation>
    </message>
</context>
<context>
    <name>EditTextListWidget</name>
    <message>
        <source>xwtEditTextListWidget</source>
        <translation>Propriedades da lista de textos</translation>
    </message>
    <message>
        <source>xgbEditTextList</source>
        <translation>Propriedades da lista de textos</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edição desativada</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edição ativada</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edição pela senha 0</translation>
    </message>
    <message>
        <source>xcbEditLoop</source>
        <translation>Edição em ciclo</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>Endereço da variável do CLP</translation>
    </message>
    <message>
        <source>xcbBit</source>
        <translation>Variável de bit</translation>
    </message>
    <message>
        <source>xlbEditTextList</source>
        <translation>Lista de textos</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Adicionar texto</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remover texto</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Mover texto para cima</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Mover texto para baixo</translation>
    </message>
    <message>
        <source>xText</source>
        <translation>Texto</translation>
    </message>
</context>
<context>
    <name>EditBitmapListWidget</name>
    <message>
        <source>xwtEditBitmapListWidget</source>
        <translation>Propriedades da lista de bitmaps</translation>
    </message>
    <message>
        <source>xgbEditBitmapList</source>
        <translation>Propriedades da lista de bitmaps</translation>
    </message>
    <message>
        <source>xEditDisable</source>
        <translation>Edição desativada</translation>
    </message>
    <message>
        <source>xEditEnable</source>
        <translation>Edição ativada</translation>
    </message>
    <message>
        <source>xEditByPassword</source>
        <translation>Edição pela senha 0</translation>
    </message>
    <message>
        <source>xcbEditLoop</source>
        <translation>Edição em ciclo</translation>
    </message>
    <message>
        <source>xlbEditAddress</source>
        <translation>Endereço da variável do CLP</translation>
    </message>
    <message>
        <source>xcbBit</source>
        <translation>Variável de bit</translation>
    </message>
    <message>
        <source>xlbEditBitmapList</source>
        <translation>Lista de bitmaps</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Adicionar bitmap</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remover bitmap</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Mover bitmap para cima</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Mover bitmap para baixo</translation>
    </message>
</context>
<context>
    <name>EditCommSettingWidget</name>
    <message>
        <source>xwtEditCommSettingWidget</source>
        <translation>Configurações de comunicação</translation>
    </message>
    <message>
        <source>xttPipe</source>
        <translation>PIPE</translation>
    </message>
    <message>
        <source>xttSerialPort</source>
        <translation>Porta serial</translation>
    </message>
    <message>
        <source>xttTcpIp</source>
        <translation>TCP/IP</translation>
    </message>
    <message>
        <source>xttCanKvaser</source>
        <translation>CAN Kvaser</translation>
    </message>
    <message>
        <source>xpbDefault</source>
        <translation>Restaurar padrão</translation>
    </message>
    <message>
        <source>xlbStation</source>
        <translation>Estação:</translation>
    </message>
    <message>
        <source>xlbPipeName</source>
        <translation>Nome do PIPE:</translation>
    </message>
    <message>
        <source>xlbPort</source>
        <translation>Porta:</translation>
    </message>
    <message>
        <source>xgbBusParameters</source>
        <translation>Parâmetros do barramento</translation>
    </message>
    <message>
        <source>xlbBaudRate</source>
        <translation>Taxa de transmissão:</translation>
    </message>
    <message>
        <source>xlbParity</source>
        <translation>Paridade:</translation>
    </message>
    <message>
        <source>xlbStopBit</source>
        <translation>Bits de parada:</translation>
    </message>
    <message>
        <source>xlbIpAddress</source>
        <translation>Endereço IP:</translation>
    </message>
    <message>
        <source>xlbPortNum</source>
        <translation>Número da porta:</translation>
    </message>
    <message>
        <source>xlbChannel</source>
        <translation>Canal:</translation>
    </message>
    <message>
        <source>xlbCreate</source>
        <translation>Criação:</translation>
    </message>
    <message>
        <source>xcbExclusive</source>
        <translation>Exclusivo</translation>
    </message>
    <message>
        <source>xcbNoInitAccess</source>
        <translation>Sem acesso de inicialização</translation>
    </message>
    <message>
        <source>xlbBusSpeed</source>
        <translation>Velocidade do barramento:</translation>
    </message>
    <message>
        <source>xlbTseg1</source>
        <translation>TSeg1:</translation>
    </message>
    <message>
        <source>xlbTseg2</source>
        <translation>TSeg2:</translation>
    </message>
    <message>
        <source>xlbSJW</source>
        <translation>SJW</translation>
    </message>
    <message>
        <source>xlbRxEnvelope</source>
        <translation>Identificador de recepção</translation>
    </message>
    <message>
        <source>xlbTxEnvelope</source>
        <translation>Identificador de envio</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>EditBitmapLibraryWidget</name>
    <message>
        <source>xwtEditBitmapLibraryWidget</source>
        <translation>Gerenciador da biblioteca de bitmaps</translation>
    </message>
    <message>
        <source>xpbAdd</source>
        <translation>Adicionar bitmap</translation>
    </message>
    <message>
        <source>xpbRemove</source>
        <translation>Remover bitmap</translation>
    </message>
    <message>
        <source>xpbMoveUp</source>
        <translation>Mover bitmap para cima</translation>
    </message>
    <message>
        <source>xpbMoveDown</source>
        <translation>Mover bitmap para baixo</translation>
    </message>
    <message>
        <source>xpbModifyName</source>
        <translation>Alterar nome do bitmap</translation>
    </message>
    <message>
        <source>xpbZoomIn</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>xpbZoomOut</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>xlbScale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>xOpenFile</source>
        <translation>Abrir arquivo de bitmap</translation>
    </message>
    <message>
        <source>xLoadFailed%1</source>
        <translation>Falha ao carregar o arquivo de bitmap: %1</translation>
    </message>
    <message>
        <source>xPictureTooLarge%1%2%3%4</source>
        <translation>A imagem tem %1 x %2 pixels, um bitmap de %3 bytes; um painel comporta bitmaps de no máximo %4 bytes.</translation>
    </message>
    <message>
        <source>xPictureFileCut%1%2</source>
        <translation>A imagem continua além dos primeiros %1 bytes do arquivo, o máximo que se lê de um arquivo de imagem; este arquivo tem %2 bytes.</translation>
    </message>
    <message>
        <source>xPictureOutOfMemory</source>
        <translation>Não há memória suficiente para ler a imagem.</translation>
    </message>
    <message>
        <source>xPictureScreenTooLarge%1%2%3</source>
        <translation>A tela da imagem tem %1 x %2 pixels: decodificá-la exigiria mais de %3 MB, muito mais do que qualquer imagem que um painel comporta exige.</translation>
    </message>
    <message>
        <source>xPictureNoPixels%1%2</source>
        <translation>O cabeçalho da imagem lhe dá um tamanho de %1 x %2 pixels: ela não contém nenhum pixel.</translation>
    </message>
    <message>
        <source>xPictureFramePastScreen%1%2%3%4%5%6</source>
        <translation>O primeiro quadro da imagem, de %1 x %2 pixels em %3, %4, ultrapassa a sua tela de %5 x %6 pixels.</translation>
    </message>
    <message>
        <source>xPictureRowShort%1%2%3</source>
        <translation>A linha de pixels %1 da imagem contém %2 pixels, menos do que os %3 que o seu cabeçalho indica.</translation>
    </message>
    <message>
        <source>xPictureFileShort%1</source>
        <translation>A imagem continua além do fim do arquivo, que tem %1 bytes.</translation>
    </message>
    <message>
        <source>xBitmapName</source>
        <translation>Nome do bitmap</translation>
    </message>
    <message>
        <source>xBitmapNameDuplicate</source>
        <translation>O nome do bitmap já existe</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>EditHardwareWidget</name>
    <message>
        <source>xwtEditHardwareWidget</source>
        <translation>Configurações do LCD</translation>
    </message>
    <message>
        <source>xgbDisplaySize</source>
        <translation>Tamanho do LCD</translation>
    </message>
    <message>
        <source>xlbWidth</source>
        <translation>Largura em pixels</translation>
    </message>
    <message>
        <source>xlbHeight</source>
        <translation>Altura em pixels</translation>
    </message>
    <message>
        <source>122x32</source>
        <translation>122x32</translation>
    </message>
    <message>
        <source>128x64</source>
        <translation>128x64</translation>
    </message>
    <message>
        <source>192x64</source>
        <translation>192x64</translation>
    </message>
    <message>
        <source>160x128</source>
        <translation>160x128</translation>
    </message>
    <message>
        <source>240x64</source>
        <translation>240x64</translation>
    </message>
    <message>
        <source>240x128</source>
        <translation>240x128</translation>
    </message>
    <message>
        <source>320x240</source>
        <translation>320x240</translation>
    </message>
    <message>
        <source>xgbDisplayGrid</source>
        <translation>Grade do LCD</translation>
    </message>
    <message>
        <source>xgbDefaultFont</source>
        <translation>Fonte padrão</translation>
    </message>
    <message>
        <source>xlbFontFamily</source>
        <translation>Família da fonte</translation>
    </message>
    <message>
        <source>xlbFontSize</source>
        <translation>Tamanho da fonte</translation>
    </message>
    <message>
        <source>xcbFontWeight</source>
        <translation>Usar negrito</translation>
    </message>
    <message>
        <source>xcbFontItalic</source>
        <translation>Usar itálico</translation>
    </message>
    <message>
        <source>xgbEditPassword</source>
        <translation>Senha de edição</translation>
    </message>
    <message>
        <source>xlbTitle</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>xlbPassword</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>999999</source>
        <translation>999999</translation>
    </message>
    <message>
        <source>000000</source>
        <translation>000000</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>MessageBoxWaitWidget</name>
    <message>
        <source>xwtMessageBoxWaitWidget</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>xlbType</source>
        <translation> </translation>
    </message>
    <message>
        <source>xlbText</source>
        <translation> </translation>
    </message>
    <message>
        <source>xpbRecord&gt;&gt;</source>
        <translation>Registro&gt;&gt;</translation>
    </message>
    <message>
        <source>xpbCancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>xpbOk</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
